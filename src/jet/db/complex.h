// ACE complex columns: multi-value fields, attachments and the version history of an
// append-only memo. The row holds only a u32 key; the values are rows of a hidden "flat" table
// (f_<GUID>_<column>) whose foreign-key column holds that key. MSysComplexColumns ties them:
//   ComplexID (the id in the column's definition), ColumnName, ConceptualTableID (the table's
//   MSysObjects Id), FlatTableID (the hidden table), ComplexTypeObjectID (a type table such as
//   MSysComplexType_Text, whose columns say what the field holds and name the value columns).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jet/db/catalog.h"
#include "jet/table/table_def.h"
#include "jet/util/value.h"

namespace jet {

class PageSource;
class CodePageDecoder;

struct ComplexColumnInfo {
  uint32_t complexId = 0;
  std::string columnName;
  uint32_t tableId = 0, flatTableId = 0, typeTableId = 0;  // TDEF pages
};

// The rows of MSysComplexColumns; empty when the base has none (every Jet 3/4 base).
std::vector<ComplexColumnInfo> readComplexColumns(PageSource& source, const std::vector<CatalogTable>& catalog,
                                                  CodePageDecoder& codePage);

// Sets each complex column's kind and hidden table, and moves the version-history columns out
// of the row columns into `def.versionHistory`. A column whose description is missing or
// damaged stays, showing its key (ComplexKind::Unknown).
void resolveComplexColumns(PageSource& source, const std::vector<CatalogTable>& catalog,
                           const std::vector<ComplexColumnInfo>& complex, CodePageDecoder& codePage, TableDef& def);

// The text each key of a complex column stands for: a multi-value field's values, an
// attachment field's file names, joined by "; " in the hidden table's stored order.
using ComplexTexts = std::map<int64_t, std::string>;
ComplexTexts readComplexTexts(PageSource& source, const std::vector<CatalogTable>& catalog,
                              const std::vector<ComplexColumnInfo>& complex, CodePageDecoder& codePage,
                              const TableDef& def, const ColumnDef& column);

}  // namespace jet
