#include "jet/query.h"

#include "jet/error.h"
#include "jet/sql_eval.h"
#include "jet/sql_parser.h"

namespace jet {

ResultSet execute(Database& db, const std::string& sql) {
  ResultSet result;
  try {
    const sql::Select statement = sql::parseSelect(sql);
    result.table = db.table(statement.table);
    const sql::BoundSelect bound(statement, *result.table, db.version());
    // Only matching rows are kept, so a narrow filter over a large table stays small.
    db.scan(*result.table, [&](const Row& row) {
      if (bound.matches(row)) result.rows.push_back(row);
      return true;
    });
    bound.sort(result.rows);
  } catch (const Error& e) {
    // The statement's own errors do not know the base; the engine's already name it.
    const std::string what = e.what();
    const std::string& path = db.path();
    const std::string file = path.substr(path.find_last_of("/\\") + 1);
    if (what.find(file) != std::string::npos) throw Error(e.number(), what + " (requête « " + sql + " »)");
    throw Error(e.number(), what + " (base « " + path + " », requête « " + sql + " »)");
  }
  return result;
}

}  // namespace jet
