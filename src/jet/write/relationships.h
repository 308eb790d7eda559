// Enforced relationships (referential integrity): a record appended to the many side of a
// relationship must find its key on the one side, unless a column of its key is Null.
//
// MSysRelationships holds one row per column pair of each relationship:
//   szRelationship  the relationship's name      icolumn  the pair's place in the key
//   szObject        the many-side table          szColumn the many-side column
//   szReferencedObject  the one-side table       szReferencedColumn  the one-side column
//   grbit           0x02: not enforced
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "jet/db/catalog.h"
#include "jet/file/format.h"
#include "jet/table/row_rules.h"
#include "jet/table/table_def.h"
#include "jet/util/text.h"

namespace jet {

class PageSource;
class WriteSession;

struct Relationship {
  std::string name, many, one;           // table names
  std::vector<std::string> manyColumns;  // in key order
  std::vector<std::string> oneColumns;
};

// The enforced relationships of a base, read from MSysRelationships (none when the table or
// one of its columns is missing).
std::vector<Relationship> readEnforcedRelationships(PageSource& source, const std::vector<CatalogTable>& tables,
                                                    CodePageDecoder& codePage);

// Checks the records appended to one table against the relationships whose many side it is.
// The keys of each one side are read once, and again only after the session appended to it.
class RelationshipChecker {
 public:
  RelationshipChecker(WriteSession& session, const TableDef& many, std::vector<Relationship> relationships);

  // 3201 no matching record on the one side; 3049 a relationship naming a missing table or
  // column.
  std::optional<RowProblem> check(const Row& row);

 private:
  // The one side as last read: its definition, its key columns and the keys its records hold.
  struct Lookup {
    uint64_t generation = ~uint64_t{0};
    std::shared_ptr<TableDef> one;
    std::vector<size_t> columns;
    std::set<std::string> keys;
  };

  static std::string keyOf(const Lookup& look, const std::vector<Value>& values, Version version);

  WriteSession& session_;
  const TableDef& many_;
  std::vector<Relationship> relationships_;
  std::map<std::string, Lookup> lookups_;  // per relationship's name
};

}  // namespace jet
