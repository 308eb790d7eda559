// The catalog: MSysObjects, whose table definition is on page 2. Its rows of Type 1 are the
// base's local tables; the low 24 bits of Id give a table's TDEF page, and LvProp holds its
// column properties (DefaultValue, Required, AllowZeroLength...). Read the same way by the
// reader and by a write session.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jet/table/table_def.h"
#include "jet/util/value.h"

namespace jet {

class PageSource;
class CodePageDecoder;

struct CatalogEntry {
  std::string name;
  int32_t id = 0;          // for a table: its TDEF page
  int16_t type = 0;        // 1 local table, 5 query, 6 linked, ...
  uint32_t flags = 0;      // MSysObjects.Flags: 0x80000002 marks system tables
  bool system() const { return (flags & 0x80000002u) != 0; }
};

struct CatalogTable {
  CatalogEntry entry;
  Bytes properties;  // LvProp, empty when none
  uint32_t tdefPage() const { return static_cast<uint32_t>(entry.id); }
};

// The local tables in catalog order, system tables included; 3049 naming page 2 when the
// catalog lacks its columns.
std::vector<CatalogTable> readCatalogTables(PageSource& source, CodePageDecoder& codePage);

// The table of that name, letter case ignored as Jet ignores it; nullptr when absent.
const CatalogTable* findCatalogTable(const std::vector<CatalogTable>& tables, const std::string& name);

// A table's definition with its column properties applied.
std::shared_ptr<TableDef> readCatalogTable(PageSource& source, const CatalogTable& table, CodePageDecoder& codePage);

}  // namespace jet
