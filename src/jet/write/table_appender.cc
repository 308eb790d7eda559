/*
 * Opens a base for appending and adds records to its tables one at a time. WriteSession reads the
 * catalog and the enforced relationships once, counts appends per tdef page and keeps a list of
 * live appenders. TableAppender builds a record between addNew and update. update first runs every
 * check that can refuse the record: row rules, indexes that cannot be encoded, unique keys and
 * relationships. It then marks the store and writes the row, its long values and its index
 * entries, updates the tdef counts and takes the new pages out of the free-page map. If writing
 * throws, update undoes the index inserts in memory and rolls the store back to the mark. Index
 * writers hold their pages back, so they are flushed before another appender reads the store and
 * at commit.
 */
#include "jet/write/table_appender.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <ctime>
#include <random>

#include "jet/file/usage_map.h"
#include "jet/index/index_key.h"
#include "jet/index/index_writer.h"
#include "jet/table/default_value.h"
#include "jet/table/field_text.h"
#include "jet/table/properties.h"
#include "jet/table/row_reader.h"
#include "jet/table/row_rules.h"
#include "jet/table/tdef.h"
#include "jet/table/tdef_writer.h"
#include "jet/util/coding.h"
#include "jet/util/error.h"

namespace jet {

namespace {

constexpr int kUpdateWithoutAddNew = 3020;
constexpr int kFieldNotUpdatable = 3164;

}  // namespace

// ---------------------------------------------------------------------------------------
// WriteSession

std::unique_ptr<WriteSession> WriteSession::open(const std::string& path, FaultPlan* faults) {
  std::unique_ptr<WriteSession> s(new WriteSession);
  s->store_ = PageStore::open(path, faults);
  // A code page other than 0 or 1252 is refused unless the format stores text as Unicode.
  if (s->store_->header().codePage != 0 && s->store_->header().codePage != 1252 && !s->store_->format().unicodeText)
    throw Error(kNotSupported, "La base « " + s->store_->baseName() + " » utilise la page de codes " +
                                   std::to_string(s->store_->header().codePage) +
                                   " : Quillon n'y écrit pas, pour ne pas y enregistrer de textes faux.");
  // A header code page of 0 is read as 1252.
  s->codePage_ = std::make_unique<CodePageDecoder>(s->store_->header().codePage ? s->store_->header().codePage : 1252);
  s->tables_ = readCatalogTables(*s->store_, *s->codePage_);
  s->relationships_ = readEnforcedRelationships(*s->store_, s->tables_, *s->codePage_);
  return s;
}

WriteSession::~WriteSession() = default;

std::shared_ptr<TableDef> WriteSession::readTable(const CatalogTable& table) {
  return readCatalogTable(*store_, table, *codePage_);
}

std::vector<Relationship> WriteSession::enforcedFrom(const std::string& table) {
  std::vector<Relationship> out;
  for (const Relationship& r : relationships_)
    if (foldCase(r.many) == foldCase(table)) out.push_back(r);
  return out;
}

uint64_t WriteSession::generation(uint32_t tdefPage) const {
  auto it = generations_.find(tdefPage);
  // A table never appended to reports 0, which is also the initial seenGeneration_ of an appender.
  return it == generations_.end() ? 0 : it->second;
}

std::unique_ptr<TableAppender> WriteSession::table(const std::string& name) {
  const CatalogTable* e = find(name);
  if (!e) throw Error(kTableNotFound, "La table « " + name + " » n'existe pas dans la base « " + store_->baseName() + " ».");
  // Any table whose name starts with "msys", in any letter case, is refused.
  if (foldCase(e->entry.name).rfind("msys", 0) == 0)
    throw Error(kNotSupported, "La table système « " + e->entry.name + " » ne peut pas recevoir d'enregistrements.");
  return std::make_unique<TableAppender>(*this, readTable(*e));
}

void WriteSession::flushIndexes(const TableAppender* except) {
  for (TableAppender* a : appenders_)
    if (a != except) a->flushIndexes();
}

void WriteSession::commit() {
  // Deferred index pages must be in the store before the store writes itself out.
  flushIndexes();
  store_->commit();
}

// ---------------------------------------------------------------------------------------
// TableAppender

TableAppender::TableAppender(WriteSession& session, std::shared_ptr<TableDef> table)
    : session_(session),
      table_(std::move(table)),
      writer_(session.store().format(), *table_, session.store().baseName()),
      relationships_(session, *table_, session.enforcedFrom(table_->name)) {
  // If more than one column is an autonumber, the last one is used.
  for (size_t i = 0; i < table_->columns.size(); ++i)
    if (table_->columns[i].autonumber()) autonumberColumn_ = i;
  for (const RealIndex& ri : table_->realIndexes) {
    std::string why;
    // The appender is still created, but update refuses every record while indexProblem_ is set.
    if (!canEncodeIndex(*table_, ri, session_.version(), &why)) {
      indexProblem_ = why;
      break;
    }
  }
  // The session flushes registered appenders before other appenders read the store and at commit.
  session_.appenders_.push_back(this);
}

TableAppender::~TableAppender() {
  try {
    // The deferred index pages must reach the store before this appender stops being reachable
    // from the session.
    flushIndexes();
  } catch (...) {
    // Only a page number the store refuses can fail here, and then the index would miss
    // records the table holds: the whole write operation is dropped rather than committed so.
    session_.store().rollback();
  }
  std::erase(session_.appenders_, this);
}

void TableAppender::flushIndexes() {
  for (auto& w : indexWriters_)
    if (w) w->flush();
}

void TableAppender::fail(int number, const std::string& what, int field) const {
  std::string msg = "Base « " + session_.store().baseName() + " », table « " + table_->name + " »";
  if (field >= 0) msg += ", champ « " + table_->columns[size_t(field)].name + " »";
  throw Error(number, msg + " : " + what, ErrorContext{session_.store().baseName(), table_->name, std::nullopt});
}

void TableAppender::checkField(int field) const {
  if (!editing_) fail(kNoCurrentRecord, "aucun enregistrement en cours d'ajout (AddNew manquant)");
  if (field < 0 || field >= fieldCount())
    fail(kItemNotFound, "le champ " + std::to_string(field) + " n'existe pas");
}

void TableAppender::addNew() {
  const Format& f = session_.store().format();
  // Every field is reset to Null first, so values from a cancelled or refused record do not carry
  // over.
  values_.assign(table_->columns.size(), Value{});
  for (size_t i = 0; i < table_->columns.size(); ++i) {
    const ColumnDef& c = table_->columns[i];
    if (c.defaultValue) values_[i] = evaluateDefault(f, c, *c.defaultValue);
  }
  if (autonumberColumn_) {
    const ColumnDef& c = table_->columns[*autonumberColumn_];
    // A GUID autonumber is random for each record; bytes 7 and 8 receive the version-4 and variant
    // bits.
    if (c.type == ColumnType::Guid) {
      std::random_device rd;
      Guid g;
      for (auto& b : g.bytes) b = static_cast<uint8_t>(rd());
      g.bytes[7] = static_cast<uint8_t>((g.bytes[7] & 0x0F) | 0x40);  // version 4, stored little-endian
      g.bytes[8] = static_cast<uint8_t>((g.bytes[8] & 0x3F) | 0x80);
      values_[*autonumberColumn_] = g;
    } else {
      // The counter is read from the tdef page at each addNew, so appends by other appenders are
      // seen. A stored 41 gives the field 42.
      lastAutonumber_ = u32(session_.store().page(table_->tdefPage).data() + f.offsetNextAutonumber);
      values_[*autonumberColumn_] = static_cast<int64_t>(lastAutonumber_) + 1;
    }
  }
  editing_ = true;
}

void TableAppender::setText(int field, const std::string& text) {
  checkField(field);
  const ColumnDef& c = table_->columns[size_t(field)];
  if (c.autonumber()) fail(kFieldNotUpdatable, "un champ NuméroAuto ne peut pas être modifié", field);
  try {
    // The assignment happens only if conversion succeeds, so on error the field keeps its previous
    // value.
    values_[size_t(field)] = fieldValueFromText(session_.store().format(), c, text, "");
  } catch (const Error& e) {
    // The base, table and field are named only when a value is refused: this runs for every
    // field of every record of an import.
    throw Error(e.number(), "Base « " + session_.store().baseName() + " », table « " + table_->name + " », champ « " +
                                c.name + " »" + e.what());
  }
}

void TableAppender::setValue(int field, Value value) {
  checkField(field);
  const ColumnDef& c = table_->columns[size_t(field)];
  if (c.autonumber()) fail(kFieldNotUpdatable, "un champ NuméroAuto ne peut pas être modifié", field);
  // Only Text and Memo fields are checked for zero length; a value of any other kind is stored
  // without a type check.
  if (const auto* s = std::get_if<std::string>(&value); s && s->empty() && !c.allowZeroLength &&
                                                       (c.type == ColumnType::Text || c.type == ColumnType::Memo))
    fail(kZeroLength, "ce champ n'accepte pas une chaîne vide", field);
  values_[size_t(field)] = std::move(value);
}

const Value& TableAppender::value(int field) const {
  if (field < 0 || field >= fieldCount()) fail(kItemNotFound, "le champ " + std::to_string(field) + " n'existe pas");
  // Values can be read outside addNew and update.
  return values_.at(size_t(field));
}

void TableAppender::update() {
  if (!editing_) fail(kUpdateWithoutAddNew, "Update sans AddNew");
  // What other appenders of the session keep back must be in the store before this one reads it.
  session_.flushIndexes(this);
  // The record is copied, so a refusal leaves values_ and editing_ as they were and the caller can
  // fix fields and retry.
  Row row = values_;
  if (const auto problem = checkRowRules(*table_, row)) fail(problem->number, problem->what, problem->field);
  if (!indexProblem_.empty())
    fail(kNotSupported, "ajout refusé, la clé d'un index ne peut pas être calculée exactement : " + indexProblem_);

  // Another appender of this session added to the table: what this one keeps may be stale.
  if (session_.generation(table_->tdefPage) != seenGeneration_) dropCaches();

  // Every check that can refuse the record runs before any page changes.
  const Version ver = session_.version();
  for (size_t r = 0; r < table_->realIndexes.size(); ++r) {
    const RealIndex& ri = table_->realIndexes[r];
    bool allNull = true;
    for (const IndexColumn& ic : ri.columns)
      for (size_t i = 0; i < table_->columns.size(); ++i)
        if (table_->columns[i].number == ic.columnNumber && !isNull(row[i])) allNull = false;
    if (!indexIsUnique(*table_, r) || allNull) continue;  // Nulls never repeat a key, as in Access
    // When rowIndexKey yields no key, the record adds no entry to that index and no duplicate
    // check is made.
    const auto key = rowIndexKey(*table_, ri, row, ver);
    if (key && indexWriter(r).contains(*key)) {
      std::string name;
      // If several logical indexes share this real index, the last one's name is reported.
      for (const IndexDef& ix : table_->indexes)
        if (ix.realIndex == r) name = ix.name;
      fail(kDuplicateKey, "cette valeur existe déjà dans l'index unique « " + name + " »");
    }
  }
  if (const auto problem = relationships_.check(row)) fail(problem->number, problem->what);

  PageStore& store = session_.store();
  store.mark();
  inserted_.clear();
  try {
    writeRecord(row);
  } catch (...) {
    // The index writers keep their pages back from the store: their entries of this record
    // are undone in memory, the rest by the store.
    for (IndexWriter* w : inserted_) w->undoLastInsert();
    store.undoToMark();
    // The placer and long-value writer may point at pages the rollback removed, so they are
    // rebuilt on next use.
    placer_.reset();
    longValues_.reset();
    throw;
  }
  store.dropMark();
  editing_ = false;
  // Bumping and then recording the generation keeps this appender's caches valid. The change still
  // invalidates other appenders and relationship lookups whose one side is this table.
  session_.bump(table_->tdefPage);
  seenGeneration_ = session_.generation(table_->tdefPage);
}

void TableAppender::dropCaches() {
  // Pending pages are flushed before the writers are dropped, so their entries are not lost.
  flushIndexes();
  placer_.reset();
  longValues_.reset();
  indexWriters_.clear();
  seenGeneration_ = session_.generation(table_->tdefPage);
}

IndexWriter& TableAppender::indexWriter(size_t r) {
  // Writers are created on first use, one slot per real index.
  if (indexWriters_.size() != table_->realIndexes.size()) indexWriters_.resize(table_->realIndexes.size());
  if (!indexWriters_[r]) {
    PageStore& store = session_.store();
    const RealIndex& ri = table_->realIndexes[r];
    // New index pages join the index's own page map; the free-page map learns of them with
    // the record's other new pages.
    indexWriters_[r] = std::make_unique<IndexWriter>(store, *table_, ri, [&store, &ri]() {
      const uint32_t n = store.appendPage();
      // A usedPagesPage of 0 means the index has no page map of its own to update.
      if (ri.usedPagesPage != 0) UsageMap(store, ri.usedPagesPage, ri.usedPagesRow, UsageMap::Kind::Table).add(n);
      return n;
    });
    indexWriters_[r]->deferWrites();
  }
  return *indexWriters_[r];
}

void TableAppender::writeRecord(const Row& row) {
  PageStore& store = session_.store();
  const uint32_t pagesBefore = store.pageCount();

  if (!longValues_) longValues_ = std::make_unique<LongValueWriter>(store);
  const Bytes bytes = writer_.encode(row, longValues_.get());
  if (!placer_) placer_ = std::make_unique<TableRowPlacer>(store, *table_);
  const RowAddress at = placer_->place(bytes);

  // For each real index, newKeys holds what insert returned and entries tells whether the record
  // added an entry; both go to countAppendedRow.
  std::vector<bool> newKeys(table_->realIndexes.size(), false), entries(table_->realIndexes.size(), false);
  for (size_t r = 0; r < table_->realIndexes.size(); ++r) {
    const RealIndex& ri = table_->realIndexes[r];
    const auto key = rowIndexKey(*table_, ri, row, session_.version());
    if (!key) continue;
    IndexWriter& w = indexWriter(r);
    newKeys[r] = w.insert(*key, at.page, at.row);
    // Writers are recorded one by one as they are used, so a throw part way through undoes only
    // the inserts that actually happened.
    inserted_.push_back(&w);
    entries[r] = true;
  }
  uint32_t autonumber = 0;
  // A GUID autonumber is passed as 0.
  if (autonumberColumn_)
    if (const auto* v = std::get_if<int64_t>(&row[*autonumberColumn_])) autonumber = static_cast<uint32_t>(*v);
  if (!countAppendedRow(store.format(), store.writablePage(table_->tdefPage), autonumber, newKeys, entries))
    fail(kCorrupt, "définition de table tronquée");

  // Pages appended for this record are in use: the free-page map must not offer them.
  UsageMap global(store, Format::kPageGlobalUsageMap, 0, UsageMap::Kind::GlobalFree);
  // Every page from pagesBefore to the current end was appended for this record, including index
  // pages.
  for (uint32_t p = pagesBefore; p < store.pageCount(); ++p) global.remove(p);
}

}  // namespace jet
