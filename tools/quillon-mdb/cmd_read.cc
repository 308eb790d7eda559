// tables, schema and export: what the base holds, as text.
#include <iostream>
#include <string>
#include <vector>

#include "command.h"
#include "csv_out.h"
#include "jet/db/database.h"
#include "jet/util/error.h"

namespace {

// Prints the usage to standard error and returns 2, the status these commands give for bad
// arguments.
int usageError(const char* usage) {
  std::cerr << "usage: quillon-mdb " << usage << "\n";
  return 2;
}

// --system may come anywhere; the first other argument is the file, and a second one is a usage
// error. Without --system, only the non-system catalog entries are listed.
int tables(const std::vector<std::string>& args) {
  bool system = false;
  std::string file;
  for (const std::string& a : args) {
    if (a == "--system")
      system = true;
    else if (file.empty())
      file = a;
    else
      return usageError("tables FILE [--system]");
  }
  if (file.empty()) return usageError("tables FILE [--system]");
  auto db = jet::Database::open(file);
  for (const jet::CatalogEntry& e : db->tables())
    if (system || !e.system()) std::cout << e.name << "\n";
  return 0;
}

// Formats v as 0x followed by eight zero-padded uppercase hex digits, e.g. 5 gives 0x00000005; ten
// characters plus the terminator fit in the 16-byte buffer.
std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

// What a complex column holds, and the hidden table its values are kept in.
void printComplex(const jet::ColumnDef& c) {
  // Non-complex columns add nothing to their line.
  if (c.type != jet::ColumnType::Complex) return;
  switch (c.complexKind) {
    case jet::ComplexKind::MultiValue: std::cout << " multivalue"; break;
    case jet::ComplexKind::Attachment: std::cout << " attachment"; break;
    case jet::ComplexKind::VersionHistory: std::cout << " versionhistory (not shown in rows)"; break;
    default: std::cout << " complex(unknown)"; break;
  }
  // The values= part is left out when no hidden table name is recorded.
  if (!c.complexTable.empty()) std::cout << " values=" << c.complexTable;
}

// One header line for the base, then for each catalog table its flags, row count and tdef page,
// its columns, its version-history columns and its indexes, each on its own line.
int schema(const std::vector<std::string>& args) {
  if (args.size() != 1) return usageError("schema FILE");
  auto db = jet::Database::open(args[0]);
  std::cout << "base " << args[0] << " (" << db->formatName() << ", page de code " << db->codePage() << ", tri "
            << db->sortOrder() << (db->sortVersion() == 1 ? " Général 2010" : "") << ")\n";
  for (const jet::CatalogEntry& e : db->tables()) {
    auto t = db->table(e.name);
    std::cout << "\ntable " << e.name << " flags=" << hex(e.flags) << (e.system() ? " system" : "")
              << " rows=" << t->rowCount << " tdef=" << t->tdefPage << "\n";
    for (const jet::ColumnDef& c : t->columns) {
      std::cout << "  column " << c.name << " " << jet::typeName(c.type) << " size=" << c.size
                << (c.fixed() ? " fixed" : " variable");
      if (c.autonumber()) std::cout << " autonumber";
      if (c.type == jet::ColumnType::Numeric)
        std::cout << " precision=" << int(c.precision) << " scale=" << int(c.scale);
      if (c.required) std::cout << " required";
      if (c.allowZeroLength) std::cout << " allowzerolength";
      if (c.defaultValue) std::cout << " default=" << *c.defaultValue;
      if (c.calculated) std::cout << " calculated";
      printComplex(c);
      std::cout << "\n";
    }
    for (const jet::ColumnDef& c : t->versionHistory) {
      std::cout << "  column " << c.name << " " << jet::typeName(c.type);
      printComplex(c);
      std::cout << "\n";
    }
    for (const jet::IndexDef& ix : t->indexes) {
      // Columns, uniqueness, ignore-nulls and flags come from the real index that ix.realIndex
      // selects; primary and foreign-key come from the logical index.
      const jet::RealIndex& ri = t->realIndexes[ix.realIndex];
      std::cout << "  index " << ix.name << " (";
      for (size_t k = 0; k < ri.columns.size(); ++k) {
        if (k) std::cout << ", ";
        // A column is found by its number; a number that matches no column prints no name, leaving
        // only the separator.
        for (const jet::ColumnDef& c : t->columns)
          if (c.number == ri.columns[k].columnNumber) std::cout << c.name;
        if (!ri.columns[k].ascending) std::cout << " DESC";
      }
      std::cout << ")";
      if (ix.primary()) std::cout << " primary";
      if (ri.unique()) std::cout << " unique";
      if (ri.ignoreNulls()) std::cout << " ignorenulls";
      if (ri.flags & 0x08) std::cout << " required";
      if (ix.foreignKey()) std::cout << " foreignkey(table=" << ix.relTablePage << ", index=" << ix.relIndexNumber << ")";
      std::cout << "\n";
    }
  }
  return 0;
}

int exportTable(const std::vector<std::string>& args) {
  if (args.size() != 2) return usageError("export FILE TABLE");
  auto db = jet::Database::open(args[0]);
  auto t = db->table(args[1]);
  CsvWriter w(std::cout, *t);
  // Each row the scan hands over is written as one CSV line; the callback returns true for every
  // row.
  db->scan(*t, [&](const jet::Row& r) {
    w.row(r);
    return true;
  });
  return 0;
}

CommandRegistrar regTables("tables", "tables FILE [--system]", &tables);
CommandRegistrar regSchema("schema", "schema FILE", &schema);
CommandRegistrar regExport("export", "export FILE TABLE", &exportTable);

}  // namespace
