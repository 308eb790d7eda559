/*
 * Reads the local tables from MSysObjects and their definitions. Each Type 1 row becomes a
 * CatalogTable with its name, its TDEF page taken from the low 24 bits of Id, its Flags and its
 * LvProp bytes. findCatalogTable looks these up by case-folded name. readCatalogTable reads a
 * definition, applies the properties and then gives calculated columns their result type.
 */
#include "jet/db/catalog.h"

#include "jet/file/page_source.h"
#include "jet/table/properties.h"
#include "jet/table/row_reader.h"
#include "jet/table/tdef.h"
#include "jet/util/damage.h"
#include "jet/util/text.h"

namespace jet {

namespace {
constexpr int16_t kTypeTable = 1;
}  // namespace

std::vector<CatalogTable> readCatalogTables(PageSource& source, CodePageDecoder& codePage) {
  std::vector<CatalogTable> out;
  auto catalog = readTableDef(source, Format::kPageCatalog, "MSysObjects", codePage);
  const int id = catalog->findColumn("Id"), name = catalog->findColumn("Name"), type = catalog->findColumn("Type"),
            flags = catalog->findColumn("Flags"), props = catalog->findColumn("LvProp");
  // Id, Name and Type are needed; Flags and LvProp are optional.
  if (id < 0 || name < 0 || type < 0)
    throwDamaged(source.baseName(), Format::kPageCatalog, "le catalogue n'a pas ses colonnes", "MSysObjects");
  RowReader reader(source, *catalog, codePage);
  reader.scan([&](const Row& row) {
    const auto* t = std::get_if<int64_t>(&row[size_t(type)]);
    const auto* i = std::get_if<int64_t>(&row[size_t(id)]);
    const auto* n = std::get_if<std::string>(&row[size_t(name)]);
    // Rows missing an integer Type or Id or a text Name, and non-table rows, are skipped;
    // returning true continues the scan.
    if (!t || !i || !n || *t != kTypeTable) return true;
    CatalogTable table;
    table.entry.name = *n;
    table.entry.id = int32_t(*i & 0x00FFFFFF);
    table.entry.type = int16_t(*t);
    if (flags >= 0)
      if (const auto* fl = std::get_if<int64_t>(&row[size_t(flags)])) table.entry.flags = uint32_t(*fl);
    if (props >= 0)
      if (const auto* b = std::get_if<Bytes>(&row[size_t(props)])) table.properties = *b;
    out.push_back(std::move(table));
    return true;
  });
  return out;
}

const CatalogTable* findCatalogTable(const std::vector<CatalogTable>& tables, const std::string& name) {
  const std::string folded = foldCase(name);
  for (const CatalogTable& t : tables)
    if (foldCase(t.entry.name) == folded) return &t;
  return nullptr;
}

std::shared_ptr<TableDef> readCatalogTable(PageSource& source, const CatalogTable& table, CodePageDecoder& codePage) {
  auto def = readTableDef(source, table.tdefPage(), table.entry.name, codePage);
  if (!table.properties.empty())
    applyColumnProperties(table.properties, source.format().unicodeText, codePage, *def);
  // A calculated column's definition may name another type than its result's.
  for (ColumnDef& c : def->columns)
    if (c.calculated && c.resultType) c.type = ColumnType(*c.resultType);
  return def;
}

}  // namespace jet
