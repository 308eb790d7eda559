// Whatever a user types into the filter reaches the parser: mangled statements must end in a
// jet::Error or a result, never a crash or a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "jet/query/like.h"
#include "jet/query/sql_eval.h"
#include "jet/query/sql_parser.h"
#include "jet/util/error.h"
#include "jet/util/vb_text.h"

namespace jet {
namespace {

// The table has four columns of different types. One row has values and the other is all Null, so
// the evaluation paths for both get exercised.
TEST(QueryRobustness, MangledStatementsFailCleanly) {
  TableDef t;
  for (auto [name, type] : {std::pair{"a", ColumnType::Text}, {"b", ColumnType::DateTime},
                            {"c", ColumnType::Currency}, {"d", ColumnType::Single}}) {
    ColumnDef c;
    c.name = name;
    c.type = type;
    t.columns.push_back(c);
  }
  const std::vector<Row> rows = {{Value{std::string("abc")}, Value{DateTime{36000}}, Value{Currency{5}}, Value{1.5f}},
                                 {Value{}, Value{}, Value{}, Value{}}};
  const std::string seeds[] = {
      "SELECT *  FROM t WHERE a='x' OR b like '*[a-c]#?*' ORDER BY a DESC",
      "SELECT * FROM [t] WHERE [b]>CVDATE(' 01/09/1999')  AND c<>'L''Haÿ' ORDER BY c, a",
      "select * from t where c >= 1.5e3 and d < '2,5'",
  };
  // The alphabet mixes the grammar's symbols and keywords with bytes that are not valid UTF-8 on
  // their own, so the mutations also produce broken encodings.
  const std::string alphabet = "*?#[]!-'\"(),;<>=aBc 0123456789/:.eE+SELECTFROMWHEREANDORLIKECVDATE\xC3\xA9\xFF\x80";
  // A fixed seed makes each run try the same 20000 strings, so a failure can be reproduced.
  std::mt19937 rng(42);
  int results = 0;
  // Each round starts from one of the seeds and makes one to six edits at random places: erase up
  // to three bytes, insert one, or replace one.
  for (int i = 0; i < 20000; ++i) {
    std::string s = seeds[rng() % 3];
    for (int m = 1 + static_cast<int>(rng() % 6); m > 0; --m) {
      const size_t p = rng() % (s.size() + 1);
      const char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 3) {
        // p can equal the size, and erase at the end with a count removes nothing.
        case 0: s.erase(std::min(p, s.size()), 1 + rng() % 3); break;
        case 1: s.insert(s.begin() + static_cast<std::ptrdiff_t>(p), c); break;
        default: if (p < s.size()) s[p] = c;
      }
    }
    // Only jet::Error is caught; a crash or any other exception fails the test, and alternate
    // rounds use each version.
    try {
      sql::selectRows(sql::parseSelect(s), t, i % 2 ? Version::Jet3 : Version::Jet4, rows);
      ++results;
    } catch (const Error&) {
    }
    // The same mangled text also goes through the LIKE matcher and both VB parsers, whose results
    // are ignored.
    LikePattern(s).matches(s.substr(s.size() / 2));
    parseVbDate(s.substr(rng() % (s.size() + 1)));
    parseVbNumber(s.substr(rng() % (s.size() + 1)));
  }
  // At least some mutants must still run, so the parser is not simply rejecting everything.
  EXPECT_GT(results, 0);
}

}  // namespace
}  // namespace jet
