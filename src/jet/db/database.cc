/*
 * Gives read access to a base through a FilePageSource. The catalog is read at opening, the
 * complex-column rows are read on first need, and table definitions are cached by TDEF page, with
 * ACE ones resolved for complex columns. scan replaces each multi-value or attachment key with the
 * joined text of its values, using text maps cached per table and complex id.
 */
#include "jet/db/database.h"

#include <map>

#include "jet/db/complex.h"
#include "jet/file/page_source.h"
#include "jet/table/properties.h"
#include "jet/table/row_reader.h"
#include "jet/table/tdef.h"
#include "jet/util/coding.h"
#include "jet/util/damage.h"
#include "jet/util/error.h"
#include "jet/util/text.h"

namespace jet {

struct Database::Impl {
  std::unique_ptr<FilePageSource> source;
  CodePageDecoder codePage;
  bool catalogRead = false;
  std::vector<CatalogTable> catalog;
  std::vector<CatalogEntry> tables;
  std::map<uint32_t, std::shared_ptr<const TableDef>> defs;
  bool complexRead = false;
  std::vector<ComplexColumnInfo> complex;
  std::map<std::pair<uint32_t, uint32_t>, ComplexTexts> complexTexts;  // by (table, complex id)

  explicit Impl(std::unique_ptr<FilePageSource> src)
      : source(std::move(src)), codePage(source->header().codePage) {}

  void readCatalog() {
    if (catalogRead) return;
    catalog = readCatalogTables(*source, codePage);
    // tables copies each entry, for callers that need only the names, ids and flags.
    for (const CatalogTable& t : catalog) tables.push_back(t.entry);
    catalogRead = true;
  }

  const std::vector<ComplexColumnInfo>& complexColumns() {
    // The flag tells an unread list from one that was read and found empty, so a base without
    // complex columns is scanned only once.
    if (!complexRead) {
      complex = readComplexColumns(*source, catalog, codePage);
      complexRead = true;
    }
    return complex;
  }

  const ComplexTexts& textsOf(const TableDef& table, const ColumnDef& column) {
    const auto key = std::make_pair(table.tdefPage, column.complexId);
    auto found = complexTexts.find(key);
    // Read once per (table, complex id); std::map insertion leaves existing elements in place, so
    // the references handed to scan stay valid.
    if (found == complexTexts.end())
      found = complexTexts.emplace(key, readComplexTexts(*source, catalog, complexColumns(), codePage, table, column)).first;
    return found->second;
  }
};

Database::Database(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Database::~Database() = default;

std::unique_ptr<Database> Database::open(const std::string& path) {
  auto impl = std::make_unique<Impl>(FilePageSource::open(path));
  auto db = std::unique_ptr<Database>(new Database(std::move(impl)));
  db->impl_->readCatalog();
  return db;
}

std::unique_ptr<Database> Database::openBytes(const std::string& name, std::vector<uint8_t> bytes) {
  auto impl = std::make_unique<Impl>(FilePageSource::fromBytes(name, std::move(bytes)));
  auto db = std::unique_ptr<Database>(new Database(std::move(impl)));
  db->impl_->readCatalog();
  return db;
}

Version Database::version() const { return impl_->source->format().version; }
uint8_t Database::aceVersion() const { return impl_->source->header().aceVersion; }

std::string Database::formatName() const {
  // Zero means Jet 3 or 4, told apart by the page format; any other value not listed, including 1,
  // gets the last label.
  switch (aceVersion()) {
    case 0: return version() == Version::Jet3 ? "Jet 3" : "Jet 4";
    case 2: return "ACE (Access 2007)";
    case 3: return "ACE (Access 2010)";
    case 4: return "ACE (Access 2013)";
    case 5: return "ACE (Access 2016)";
    default: return "ACE (Access 2019)";
  }
}
const std::string& Database::path() const { return impl_->source->path(); }
uint16_t Database::codePage() const { return impl_->source->header().codePage; }
uint16_t Database::sortOrder() const { return impl_->source->header().sortOrder; }
uint8_t Database::sortVersion() const { return impl_->source->header().sortVersion; }
PageSource& Database::pages() { return *impl_->source; }

const std::vector<CatalogEntry>& Database::tables() {
  impl_->readCatalog();
  return impl_->tables;
}

std::shared_ptr<const TableDef> Database::table(const std::string& name) {
  impl_->readCatalog();
  if (const CatalogTable* t = findCatalogTable(impl_->catalog, name)) {
    auto found = impl_->defs.find(t->tdefPage());
    if (found != impl_->defs.end()) return found->second;
    std::shared_ptr<TableDef> def = readCatalogTable(*impl_->source, *t, impl_->codePage);
    // Only ACE bases get complex resolution, so Jet 3 and 4 definitions keep their columns as
    // read.
    if (impl_->source->format().ace)
      resolveComplexColumns(*impl_->source, impl_->catalog, impl_->complexColumns(), impl_->codePage, *def);
    impl_->defs[t->tdefPage()] = def;
    return def;
  }
  // The error carries the base and table names as its context as well as its message.
  throw Error(kTableNotFound,
              "La table « " + name + " » n'existe pas dans la base « " + impl_->source->baseName() + " ».",
              ErrorContext{impl_->source->baseName(), name, std::nullopt});
}

void Database::scan(const TableDef& table, const std::function<bool(const Row&)>& fn) {
  RowReader reader(*impl_->source, table, impl_->codePage);
  // Multi-value and attachment fields: each key becomes the text of its values.
  std::vector<std::pair<size_t, const ComplexTexts*>> complex;
  for (size_t i = 0; i < table.columns.size(); ++i) {
    const ColumnDef& c = table.columns[i];
    // Version-history columns were moved out of table.columns by resolveComplexColumns, so only
    // these two kinds need mapping here.
    if (c.complexKind == ComplexKind::MultiValue || c.complexKind == ComplexKind::Attachment)
      complex.emplace_back(i, &impl_->textsOf(table, c));
  }
  if (complex.empty()) {
    reader.scan(fn);
    return;
  }
  // `shown` is reused for each row: the row is copied, and each mapped column becomes its text, or
  // Null when the key is not an integer or has no values.
  Row shown;
  reader.scan([&](const Row& row) {
    shown = row;
    for (const auto& [i, texts] : complex) {
      Value& v = shown[i];
      const auto* key = std::get_if<int64_t>(&v);
      const auto found = key ? texts->find(*key) : texts->end();
      v = found == texts->end() ? Value() : Value(found->second);
    }
    // The callback sees the mapped copy, and its result is passed back to the reader.
    return fn(shown);
  });
}

std::vector<Row> Database::readAll(const TableDef& table) {
  std::vector<Row> rows;
  // The stored row count is only a hint: a damaged one must not size the allocation.
  rows.reserve(std::min<size_t>(table.rowCount, size_t(impl_->source->pageCount()) * Format::kMaxRowsPerPage));
  scan(table, [&](const Row& r) {
    rows.push_back(r);
    return true;
  });
  return rows;
}

}  // namespace jet
