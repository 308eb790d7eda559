// The façade's own classes, shared by dao.cc (opening, statements, table definitions) and
// dao_table.cc (table-type record sets, which append records).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "jet/db/database.h"
#include "platform/dao.h"

namespace dao::internal {

// Jet's numbers the façade raises itself.
constexpr int kReadOnly = 3027;         // a record set that cannot be updated
constexpr int kInvalidOperation = 3219;
constexpr int kObjectClosed = 3420;     // the object is closed or no longer set

// A record set over rows read whole when it opens: the base can be closed while it is used.
class RowsRecordset : public Recordset {
 public:
  RowsRecordset(std::shared_ptr<const jet::TableDef> table, std::vector<jet::Row> rows);

  bool eof() const override;
  void moveFirst() override;
  void moveNext() override;
  int fieldCount() const override;
  QString fieldName(int i) const override;
  std::optional<QString> value(int i) const override;
  void close() override;

 protected:
  void checkOpen() const;
  void checkField(int i) const;
  const jet::TableDef& table() const { return *table_; }
  std::vector<jet::Row>& rows() { return rows_; }
  size_t position() const { return pos_; }
  void setPosition(size_t p) { pos_ = p; }

 private:
  std::shared_ptr<const jet::TableDef> table_;
  std::vector<jet::Row> rows_;
  size_t pos_ = 0;
  bool open_ = true;
};

// A base opened through the Jet engine.
class JetBase : public Database {
 public:
  JetBase(std::unique_ptr<jet::Database> engine, QString name);
  std::unique_ptr<Recordset> openRecordset(const QString& source, int type) override;
  std::vector<TableDefInfo> tableDefs() override;
  void requireWritable() override;
  QString name() const override { return name_; }
  void close() override;

  // 3420 once the base is closed.
  jet::Database& engine();
  const std::string& path();

 private:
  std::unique_ptr<jet::Database> engine_;
  QString name_;
};

// A table-type record set on `table` (dao_table.cc): its records in stored order, and the
// appending of new ones.
std::unique_ptr<Recordset> openTableRecordset(JetBase& base, const std::string& table);

}  // namespace dao::internal
