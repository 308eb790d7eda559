/*
 * Opens a base from a file or from bytes and reads its catalog once, at opening. The Type 1 rows
 * of MSysObjects become the table list, and their LvProp bytes are kept by TDEF page. table()
 * finds a table by case-folded name, reads its definition on first use, applies the column
 * properties and caches the result by TDEF page. scan and readAll pass rows through a fresh
 * RowReader.
 */
#include "jet/database.h"

#include <map>

#include "jet/bytes.h"
#include "jet/damage.h"
#include "jet/error.h"
#include "jet/page_source.h"
#include "jet/properties.h"
#include "jet/row_reader.h"
#include "jet/tdef.h"
#include "jet/text.h"

namespace jet {
namespace {

// The MSysObjects Type of a local table.
constexpr int16_t kTypeTable = 1;

struct CatalogRow {
  CatalogEntry entry;
  std::vector<uint8_t> properties;  // LvProp
};

}  // namespace

struct Database::Impl {
  std::unique_ptr<FilePageSource> source;
  CodePageDecoder codePage;
  // Set only after the whole scan has run, and it makes later readCatalog calls return at once.
  bool catalogRead = false;
  std::vector<CatalogEntry> tables;
  // LvProp bytes of each table, keyed by the TDEF page taken from its Id.
  std::map<uint32_t, std::vector<uint8_t>> properties;  // by TDEF page
  std::map<uint32_t, std::shared_ptr<const TableDef>> defs;

  // codePage is built from the source's header, so source must be declared, and thus initialized,
  // before it.
  explicit Impl(std::unique_ptr<FilePageSource> src)
      : source(std::move(src)), codePage(source->header().codePage) {}

  // MSysObjects (TDEF page 2): its Type 1 rows are the local tables; Id's low 24 bits give
  // the TDEF page.
  void readCatalog() {
    if (catalogRead) return;
    auto catalog = readTableDef(*source, Format::kPageCatalog, "MSysObjects", codePage);
    const int id = catalog->findColumn("Id"), name = catalog->findColumn("Name"),
              type = catalog->findColumn("Type"), flags = catalog->findColumn("Flags"),
              props = catalog->findColumn("LvProp");
    // Flags and LvProp may be absent; without Id, Name or Type the catalog is reported as damaged.
    if (id < 0 || name < 0 || type < 0)
      throwDamaged(source->baseName(), Format::kPageCatalog, "le catalogue n'a pas ses colonnes", "MSysObjects");
    RowReader reader(*source, *catalog, codePage);
    reader.scan([&](const Row& row) {
      const auto* t = std::get_if<int64_t>(&row[size_t(type)]);
      const auto* i = std::get_if<int64_t>(&row[size_t(id)]);
      const auto* n = std::get_if<std::string>(&row[size_t(name)]);
      // Rows lacking an integer Type or Id or a text Name, and rows that are not local tables, are
      // skipped; returning true keeps the scan going.
      if (!t || !i || !n || *t != kTypeTable) return true;
      CatalogEntry e;
      e.name = *n;
      // Only the low 24 bits are kept: an Id of 0x0A000032 gives TDEF page 0x32, that is 50.
      e.id = int32_t(*i & 0x00FFFFFF);
      e.type = int16_t(*t);
      if (flags >= 0)
        if (const auto* fl = std::get_if<int64_t>(&row[size_t(flags)])) e.flags = uint32_t(*fl);
      if (props >= 0)
        if (const auto* b = std::get_if<Bytes>(&row[size_t(props)])) properties[uint32_t(e.id)] = *b;
      tables.push_back(std::move(e));
      return true;
    });
    catalogRead = true;
  }
};

Database::Database(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Database::~Database() = default;

std::unique_ptr<Database> Database::open(const std::string& path) {
  auto impl = std::make_unique<Impl>(FilePageSource::open(path));
  auto db = std::unique_ptr<Database>(new Database(std::move(impl)));
  // Reading the catalog here means a damaged catalog fails at open and not at the first lookup.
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
const std::string& Database::path() const { return impl_->source->path(); }
uint16_t Database::codePage() const { return impl_->source->header().codePage; }
uint16_t Database::sortOrder() const { return impl_->source->header().sortOrder; }
PageSource& Database::pages() { return *impl_->source; }

const std::vector<CatalogEntry>& Database::tables() {
  impl_->readCatalog();
  return impl_->tables;
}

std::shared_ptr<const TableDef> Database::table(const std::string& name) {
  impl_->readCatalog();
  // Names are compared case-folded, and the first catalog entry that matches wins.
  const std::string key = foldCase(name);
  for (const CatalogEntry& e : impl_->tables) {
    if (foldCase(e.name) != key) continue;
    const uint32_t page = uint32_t(e.id);
    // The cache is keyed by TDEF page, so later calls return the same shared definition without
    // reading it again.
    auto found = impl_->defs.find(page);
    if (found != impl_->defs.end()) return found->second;
    auto def = readTableDef(*impl_->source, page, e.name, impl_->codePage);
    auto props = impl_->properties.find(page);
    if (props != impl_->properties.end())
      applyColumnProperties(props->second, impl_->source->format().unicodeText, impl_->codePage, *def);
    impl_->defs[page] = def;
    return def;
  }
  throw Error(kTableNotFound, "La table « " + name + " » n'existe pas dans la base « " +
                                  impl_->source->baseName() + " ».");
}

void Database::scan(const TableDef& table, const std::function<bool(const Row&)>& fn) {
  // Each scan builds its own RowReader over the shared page source and code page.
  RowReader reader(*impl_->source, table, impl_->codePage);
  reader.scan(fn);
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
