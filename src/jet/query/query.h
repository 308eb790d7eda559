// The statements the windows build: SELECT * FROM t [WHERE c1 [AND|OR c2]] [ORDER BY f].
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "jet/db/database.h"

namespace jet {

struct ResultSet {
  std::shared_ptr<const TableDef> table;  // every field, in table order
  std::vector<Row> rows;
};

// Parses and runs a statement with Jet's semantics; Error with Jet's number on failure
// (3078 unknown table, 3061 unknown field, 3075 syntax, 3464 type mismatch).
ResultSet execute(Database& db, const std::string& sql);

}  // namespace jet
