// Appending records to a table of a Jet 3 or Jet 4 base: DAO's table-type record set.
//
//   auto base = WriteSession::open(path);      // 3051 read-only, 3045 in use, ...
//   auto t = base->table("enfants");           // 3078 when absent
//   t->addNew();                               // defaults and the next autonumber
//   t->setText(0, "Dupont");                   // 3421, 3315, 3163 at the assignment
//   t->update();                               // 3314, 3022, 3201; nothing written then
//   base->commit();                            // all the session's records reach the file
//
// Nothing reaches the file before commit(); a session dropped without it leaves the base as
// it was. Each update() is whole in memory: a refused record leaves no trace.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "jet/db/catalog.h"
#include "jet/file/page_store.h"
#include "jet/table/data_page_writer.h"
#include "jet/table/row_writer.h"
#include "jet/table/table_def.h"
#include "jet/util/text.h"
#include "jet/util/value.h"
#include "jet/write/relationships.h"

namespace jet {

class IndexWriter;
class TableAppender;

class WriteSession {
 public:
  static std::unique_ptr<WriteSession> open(const std::string& path, FaultPlan* faults = nullptr);
  ~WriteSession();

  Version version() const { return store_->format().version; }
  PageStore& store() { return *store_; }
  CodePageDecoder& codePage() { return *codePage_; }

  // The table open for appending (its name without regard to letter case); 3078 when absent.
  std::unique_ptr<TableAppender> table(const std::string& name);
  // The current definition of a table, read again from the pages (row count, index roots).
  std::shared_ptr<TableDef> readTable(const CatalogTable& table);

  // Makes every record updated so far reach the file whole (see PageStore::commit).
  void commit();
  // Writes into the store the index pages that appenders keep back between records (see
  // IndexWriter::deferWrites); commit() does it first. `except` keeps its own.
  void flushIndexes(const TableAppender* except = nullptr);

  // Enforced relationships whose many side is `table`.
  std::vector<Relationship> enforcedFrom(const std::string& table);

  // Bumped at each record appended to a table, so that cached lookups know to look again.
  uint64_t generation(uint32_t tdefPage) const;
  void bump(uint32_t tdefPage) { ++generations_[tdefPage]; }

  const CatalogTable* find(const std::string& name) const { return findCatalogTable(tables_, name); }

 private:
  WriteSession() = default;

  std::unique_ptr<PageStore> store_;
  std::unique_ptr<CodePageDecoder> codePage_;
  std::vector<CatalogTable> tables_;
  std::vector<Relationship> relationships_;
  std::map<uint32_t, uint64_t> generations_;
  std::vector<TableAppender*> appenders_;  // those alive, which may hold index pages back
  friend class TableAppender;
};

class TableAppender {
 public:
  TableAppender(WriteSession& session, std::shared_ptr<TableDef> table);
  ~TableAppender();

  const TableDef& table() const { return *table_; }
  int fieldCount() const { return static_cast<int>(table_->columns.size()); }

  // Starts a new record: each field's DefaultValue (literals, Date(), Now(), Time(); any
  // other expression leaves Null) and the next autonumber.
  void addNew();
  bool editing() const { return editing_; }
  // Converts text as Visual Basic does on a French system; on error the field keeps its
  // value: 3421 not convertible (" " into a number or a date included), 3315 zero-length
  // text refused, 3163 text longer than the field. 3021 outside addNew.
  void setText(int field, const std::string& text);
  void setValue(int field, Value value);  // Null, or a value of the field's own kind
  const Value& value(int field) const;
  // Writes the record: 3314 a Required field Null, 3022 a unique key repeated, 3201 no
  // matching record on the one side of an enforced relationship, 3251 an index whose keys
  // the engine cannot encode exactly. Nothing of a refused record is written.
  void update();
  void cancelUpdate() { editing_ = false; }

 private:
  [[noreturn]] void fail(int number, const std::string& what, int field = -1) const;
  void checkField(int field) const;
  void writeRecord(const Row& row);

  WriteSession& session_;
  std::shared_ptr<TableDef> table_;
  RowWriter writer_;
  Row values_;
  bool editing_ = false;
  std::optional<size_t> autonumberColumn_;
  uint32_t lastAutonumber_ = 0;
  std::string indexProblem_;  // set when some index cannot be encoded exactly
  // Where rows and long values go, kept from record to record; dropped when a record is
  // undone, since the pages they point at may be gone.
  std::unique_ptr<TableRowPlacer> placer_;
  std::unique_ptr<LongValueWriter> longValues_;
  std::vector<std::unique_ptr<IndexWriter>> indexWriters_;  // their parsed pages, likewise
  std::vector<IndexWriter*> inserted_;                      // those the current record went into
  uint64_t seenGeneration_ = 0;  // the table as this appender left it
  IndexWriter& indexWriter(size_t realIndex);
  void flushIndexes();
  friend class WriteSession;
  void dropCaches();
  RelationshipChecker relationships_;
};

}  // namespace jet
