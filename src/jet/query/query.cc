#include "jet/query/query.h"

#include "jet/file/page_source.h"
#include "jet/query/sql_eval.h"
#include "jet/query/sql_parser.h"
#include "jet/util/error.h"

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
    // The statement's own errors do not know the base; the engine's carry it.
    ErrorContext context = e.context();
    std::string what = e.what();
    if (context.base.empty()) {
      context.base = db.pages().baseName();
      what += " (base « " + db.path() + " », requête « " + sql + " »)";
    } else {
      what += " (requête « " + sql + " »)";
    }
    if (context.table.empty() && result.table) context.table = result.table->name;
    throw Error(e.number(), what, std::move(context));
  }
  return result;
}

}  // namespace jet
