// query: the rows a SELECT statement returns, as CSV in the export's format.
#include <iostream>
#include <string>
#include <vector>

#include "command.h"
#include "csv_out.h"
#include "jet/db/database.h"
#include "jet/query/query.h"

namespace {

int query(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::cerr << "usage: quillon-mdb query FILE \"SELECT …\"\n";
    return 2;
  }
  auto db = jet::Database::open(args[0]);
  const jet::ResultSet result = jet::execute(*db, args[1]);
  writeCsv(std::cout, *result.table, result.rows);
  return 0;
}

CommandRegistrar regQuery("query", "query FILE \"SELECT * FROM t [WHERE …] [ORDER BY …]\"", &query);

}  // namespace
