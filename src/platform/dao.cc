#include "platform/dao.h"

#include "jet/db/database.h"
#include "jet/query/query.h"
#include "jet/util/vb_text.h"
#include "platform/dao_internal.h"

namespace dao {

QString Recordset::text(int i) const {
  std::optional<QString> v = value(i);
  if (!v) throw jet::Error(jet::kNullAsText, "Utilisation incorrecte de Null (champ " + fieldName(i).toStdString() + ").");
  return std::move(*v);
}

std::unique_ptr<Database> Database::open(const QString& path) {
  // File names go to the engine as UTF-8, the form the file system takes them in.
  auto engine = jet::Database::open(path.toUtf8().toStdString());
  return std::make_unique<internal::JetBase>(std::move(engine), path);
}

namespace internal {

namespace {

// Reads only what a statement needs; bare words make a table name, as DAO takes them.
bool isStatement(const QString& source) {
  return source.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) &&
         (source.trimmed().size() == 6 || !source.trimmed().at(6).isLetterOrNumber());
}

QString fromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A read-only record set over the result of a statement.
class StatementRecordset : public RowsRecordset {
 public:
  using RowsRecordset::RowsRecordset;
  void addNew() override { refuse(); }
  void rollback() override {}  // nothing was added to a read-only record set
  void setValue(int, const QString&) override { refuse(); }
  void update() override { refuse(); }

 private:
  [[noreturn]] static void refuse() {
    throw jet::Error(kReadOnly, "Impossible de mettre à jour : le jeu d'enregistrements d'une requête est en lecture seule.");
  }
};

FieldInfo fieldInfo(const jet::ColumnDef& c, jet::Version version) {
  FieldInfo f;
  f.name = fromUtf8(c.name);
  f.type = static_cast<int>(c.type);
  f.size = c.size;
  if (c.type == jet::ColumnType::Text && version == jet::Version::Jet4) f.size = c.size / 2;
  if (c.isLongValue()) f.size = 0;  // as DAO reports Memo and OLE fields
  f.required = c.required;
  f.allowZeroLength = c.allowZeroLength;
  if (c.defaultValue) f.defaultValue = fromUtf8(*c.defaultValue);
  return f;
}

IndexInfo indexInfo(const jet::TableDef& t, const jet::IndexDef& ix) {
  IndexInfo info;
  info.name = fromUtf8(ix.name);
  info.primary = ix.primary();
  info.foreign = ix.foreignKey();
  if (ix.realIndex < t.realIndexes.size()) {
    const jet::RealIndex& real = t.realIndexes[ix.realIndex];
    info.unique = real.unique() || ix.primary();
    info.ignoreNulls = real.ignoreNulls();
    for (const jet::IndexColumn& ic : real.columns) {
      for (const jet::ColumnDef& c : t.columns) {
        if (c.number != ic.columnNumber) continue;
        info.fields << (ic.ascending ? QString() : QStringLiteral("-")) + fromUtf8(c.name);
        break;
      }
    }
  }
  return info;
}

}  // namespace

RowsRecordset::RowsRecordset(std::shared_ptr<const jet::TableDef> table, std::vector<jet::Row> rows)
    : table_(std::move(table)), rows_(std::move(rows)) {}

void RowsRecordset::checkOpen() const {
  if (!open_) throw jet::Error(kObjectClosed, "Le jeu d'enregistrements est fermé.");
}

void RowsRecordset::checkField(int i) const {
  checkOpen();
  if (i < 0 || static_cast<size_t>(i) >= table_->columns.size())
    throw jet::Error(jet::kItemNotFound, "Élément non trouvé dans cette collection (champ n° " + std::to_string(i) +
                                             " de la table « " + table_->name + " »).");
}

bool RowsRecordset::eof() const { return !open_ || pos_ >= rows_.size(); }

void RowsRecordset::moveFirst() {
  checkOpen();
  if (rows_.empty()) throw jet::Error(jet::kNoCurrentRecord, "Aucun enregistrement en cours (table « " + table_->name + " » vide).");
  pos_ = 0;
}

void RowsRecordset::moveNext() {
  checkOpen();
  if (pos_ >= rows_.size()) throw jet::Error(jet::kNoCurrentRecord, "Aucun enregistrement en cours.");
  ++pos_;
}

int RowsRecordset::fieldCount() const {
  checkOpen();
  return static_cast<int>(table_->columns.size());
}

QString RowsRecordset::fieldName(int i) const {
  checkField(i);
  return fromUtf8(table_->columns[static_cast<size_t>(i)].name);
}

std::optional<QString> RowsRecordset::value(int i) const {
  checkField(i);
  if (pos_ >= rows_.size()) throw jet::Error(jet::kNoCurrentRecord, "Aucun enregistrement en cours.");
  const jet::Row& row = rows_[pos_];
  const size_t f = static_cast<size_t>(i);
  if (f >= row.size() || jet::isNull(row[f])) return std::nullopt;
  return fromUtf8(jet::vbText(row[f]));
}

void RowsRecordset::close() {
  open_ = false;
  rows_.clear();
  rows_.shrink_to_fit();
}

JetBase::JetBase(std::unique_ptr<jet::Database> engine, QString name)
    : engine_(std::move(engine)), name_(std::move(name)) {}

jet::Database& JetBase::engine() {
  if (!engine_) throw jet::Error(kObjectClosed, "La base « " + name_.toStdString() + " » est fermée.");
  return *engine_;
}

const std::string& JetBase::path() { return engine().path(); }

void JetBase::close() { engine_.reset(); }

std::unique_ptr<Recordset> JetBase::openRecordset(const QString& source, int type) {
  jet::Database& db = engine();
  if (isStatement(source)) {
    if (type == dbOpenTable)
      throw jet::Error(kInvalidOperation, "Opération non valide : une requête ne s'ouvre pas comme une table.");
    jet::ResultSet result = jet::execute(db, source.toUtf8().toStdString());
    return std::make_unique<StatementRecordset>(std::move(result.table), std::move(result.rows));
  }
  // A table name alone opens the table itself, as DAO does for a local table.
  return openTableRecordset(*this, source.trimmed().toUtf8().toStdString());
}

std::vector<TableDefInfo> JetBase::tableDefs() {
  jet::Database& db = engine();
  std::vector<TableDefInfo> out;
  for (const jet::CatalogEntry& e : db.tables()) {
    TableDefInfo info;
    info.name = fromUtf8(e.name);
    // DAO's Attributes of a table are the catalog's flags, with a system table given the
    // whole of dbSystemObject (&H80000002) even where the catalog sets only one of its bits.
    info.attributes = e.system() ? (e.flags | 0x80000002u) : e.flags;
    // A table whose definition is damaged is still listed, without fields, so that the
    // other tables of the base stay reachable; opening it reports the damage.
    try {
      const auto def = db.table(e.name);
      for (const jet::ColumnDef& c : def->columns) info.fields.push_back(fieldInfo(c, db.version()));
      for (const jet::IndexDef& ix : def->indexes) info.indexes.push_back(indexInfo(*def, ix));
    } catch (const jet::Error& err) {
      if (err.number() != jet::kCorrupt) throw;
    }
    out.push_back(std::move(info));
  }
  return out;
}

}  // namespace internal
}  // namespace dao
