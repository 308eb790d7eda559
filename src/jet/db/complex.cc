/*
 * Reads ACE complex-column descriptions and what their keys stand for. readComplexColumns turns
 * the rows of MSysComplexColumns into ComplexColumnInfo, with each Id reduced to a TDEF page.
 * resolveComplexColumns uses them with the catalog to give each complex column of a definition a
 * kind and a hidden table, then moves version-history columns aside. readComplexTexts scans a
 * column's hidden table and joins the values for each key.
 */
#include "jet/db/complex.h"

#include <algorithm>
#include <iterator>

#include "jet/file/page_source.h"
#include "jet/table/row_reader.h"
#include "jet/table/tdef.h"
#include "jet/util/text.h"
#include "jet/util/vb_text.h"

namespace jet {

namespace {

// A linear search by TDEF page; nullptr when no catalog table sits on that page.
const CatalogTable* tableAt(const std::vector<CatalogTable>& catalog, uint32_t page) {
  for (const CatalogTable& t : catalog)
    if (t.tdefPage() == page) return &t;
  return nullptr;
}

// What the type table's columns say the field holds (the rules Access's own types follow: one
// plain value; the six attachment columns; a memo with its date of change).
ComplexKind kindOf(const TableDef& type) {
  const auto count = [&](ColumnType t) {
    return std::count_if(type.columns.begin(), type.columns.end(), [&](const ColumnDef& c) { return c.type == t; });
  };
  // A single column of a plain scalar type means a multi-value field; any other single column
  // reaches none of the later tests and ends as Unknown.
  if (type.columns.size() == 1) {
    switch (type.columns[0].type) {
      case ColumnType::Byte: case ColumnType::Integer: case ColumnType::Long: case ColumnType::Single:
      case ColumnType::Double: case ColumnType::Guid: case ColumnType::Numeric: case ColumnType::Text:
      case ColumnType::BigInt:
        return ComplexKind::MultiValue;
      default:
        break;
    }
  }
  // Only counts of column types are tested, not names or order. The attachment test comes first
  // because an attachment's type table also has a Memo and a DateTime and would otherwise pass as
  // a version history.
  if (type.columns.size() >= 6 && count(ColumnType::Memo) >= 1 && count(ColumnType::Text) >= 2 &&
      count(ColumnType::OLE) >= 1 && count(ColumnType::DateTime) >= 1 && count(ColumnType::Long) >= 1)
    return ComplexKind::Attachment;
  if (type.columns.size() >= 2 && count(ColumnType::Memo) >= 1 && count(ColumnType::DateTime) >= 1)
    return ComplexKind::VersionHistory;
  return ComplexKind::Unknown;
}

const ComplexColumnInfo* infoFor(const std::vector<ComplexColumnInfo>& complex, const TableDef& def,
                                 const ColumnDef& c) {
  // A ComplexID is matched together with the table's TDEF page, not alone.
  for (const ComplexColumnInfo& i : complex)
    if (i.complexId == c.complexId && i.tableId == def.tdefPage) return &i;
  return nullptr;
}

}  // namespace

std::vector<ComplexColumnInfo> readComplexColumns(PageSource& source, const std::vector<CatalogTable>& catalog,
                                                  CodePageDecoder& codePage) {
  std::vector<ComplexColumnInfo> out;
  const CatalogTable* t = findCatalogTable(catalog, "MSysComplexColumns");
  // A base without MSysComplexColumns, or one whose table lacks any of the five columns, gives an
  // empty list and no error.
  if (!t) return out;
  auto def = readCatalogTable(source, *t, codePage);
  const int id = def->findColumn("ComplexID"), name = def->findColumn("ColumnName"),
            table = def->findColumn("ConceptualTableID"), flat = def->findColumn("FlatTableID"),
            type = def->findColumn("ComplexTypeObjectID");
  if (id < 0 || name < 0 || table < 0 || flat < 0 || type < 0) return out;
  RowReader reader(source, *def, codePage);
  reader.scan([&](const Row& row) {
    // A Null or non-integer cell reads as 0.
    const auto number = [&](int i) -> uint32_t {
      const auto* v = std::get_if<int64_t>(&row[size_t(i)]);
      return v ? uint32_t(*v) : 0;
    };
    ComplexColumnInfo info;
    info.complexId = number(id);
    if (const auto* n = std::get_if<std::string>(&row[size_t(name)])) info.columnName = *n;
    // Ids of MSysObjects: the low 24 bits are the table's TDEF page.
    info.tableId = number(table) & 0x00FFFFFF;
    info.flatTableId = number(flat) & 0x00FFFFFF;
    info.typeTableId = number(type) & 0x00FFFFFF;
    out.push_back(std::move(info));
    return true;
  });
  return out;
}

void resolveComplexColumns(PageSource& source, const std::vector<CatalogTable>& catalog,
                           const std::vector<ComplexColumnInfo>& complex, CodePageDecoder& codePage, TableDef& def) {
  for (ColumnDef& c : def.columns) {
    if (c.type != ColumnType::Complex) continue;
    // Each complex column starts as Unknown and gets its kind and complexTable only when its info,
    // type table and flat table are all found.
    c.complexKind = ComplexKind::Unknown;
    const ComplexColumnInfo* info = infoFor(complex, def, c);
    const CatalogTable* type = info ? tableAt(catalog, info->typeTableId) : nullptr;
    const CatalogTable* flat = info ? tableAt(catalog, info->flatTableId) : nullptr;
    if (!type || !flat) continue;
    // The type table's definition is read again for each complex column.
    c.complexKind = kindOf(*readCatalogTable(source, *type, codePage));
    c.complexTable = flat->entry.name;
  }
  // The stable partition keeps the order of both groups; the history columns are moved to the
  // tail, copied out and erased, so the row columns' positions change.
  auto history = std::stable_partition(def.columns.begin(), def.columns.end(), [](const ColumnDef& c) {
    return c.complexKind != ComplexKind::VersionHistory;
  });
  def.versionHistory.assign(std::make_move_iterator(history), std::make_move_iterator(def.columns.end()));
  def.columns.erase(history, def.columns.end());
}

ComplexTexts readComplexTexts(PageSource& source, const std::vector<CatalogTable>& catalog,
                              const std::vector<ComplexColumnInfo>& complex, CodePageDecoder& codePage,
                              const TableDef& def, const ColumnDef& column) {
  ComplexTexts texts;
  const ComplexColumnInfo* info = infoFor(complex, def, column);
  const CatalogTable* typeEntry = info ? tableAt(catalog, info->typeTableId) : nullptr;
  const CatalogTable* flatEntry = info ? tableAt(catalog, info->flatTableId) : nullptr;
  if (!typeEntry || !flatEntry) return texts;
  const auto type = readCatalogTable(source, *typeEntry, codePage);
  const auto flat = readCatalogTable(source, *flatEntry, codePage);
  // The flat table has the type table's columns, an autonumber key of its own, and the Long
  // that holds the field's key.
  int key = -1, value = -1;
  // The key is a non-autonumber Long that the type table lacks (the last such column wins). For
  // attachments the value is the column named "filename" in any case; otherwise it is the first
  // column shared with the type table.
  for (size_t i = 0; i < flat->columns.size(); ++i) {
    const ColumnDef& c = flat->columns[i];
    if (type->findColumn(c.name) < 0) {
      if (!c.autonumber() && c.type == ColumnType::Long) key = int(i);
    } else if (column.complexKind == ComplexKind::Attachment ? foldCase(c.name) == "filename" : value < 0) {
      value = int(i);
    }
  }
  // Without a key or value column the result is empty, and the caller then shows Null for every
  // key.
  if (key < 0 || value < 0) return texts;
  RowReader reader(source, *flat, codePage);
  reader.scan([&](const Row& row) {
    const auto* k = std::get_if<int64_t>(&row[size_t(key)]);
    const Value& v = row[size_t(value)];
    // Rows whose key is not an integer or whose value is Null are skipped.
    if (!k || isNull(v)) return true;
    std::string& text = texts[*k];
    // Key 7 with values "A" then "B" gives "A; B".
    if (!text.empty()) text += "; ";
    text += vbText(v);
    return true;
  });
  return texts;
}

}  // namespace jet
