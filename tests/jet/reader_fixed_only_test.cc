// A table made only of fixed-length columns stores rows without a variable-length section.
#include <gtest/gtest.h>

#include "jet/db/database.h"
#include "jet/write/create.h"
#include "support/test_paths.h"

namespace {

using namespace jet;

// Builds a table of fixed-length columns a (Long), b (Double) and c (Boolean). Rows r = 0, 1, 2
// hold r, r/2 and whether r is even, and a fourth row holds two Nulls and false. The test writes
// it as a new Jet 3 base and a new Jet 4 base, reopens each and checks for four rows, row 1's b of
// 0.5, row 2's c true and row 3's Null a.
TEST(FixedOnlyRows, ReadBackInBothVersions) {
  testsupport::TempDir dir;
  for (Version v : {Version::Jet3, Version::Jet4}) {
    NewTable t;
    t.name = "nombres";
    for (auto [name, type] : {std::pair{"a", ColumnType::Long}, {"b", ColumnType::Double}, {"c", ColumnType::Boolean}}) {
      NewColumn c;
      c.name = name;
      c.type = type;
      t.columns.push_back(c);
    }
    for (int r = 0; r < 3; ++r) t.rows.push_back({int64_t(r), double(r) / 2, r % 2 == 0});
    t.rows.push_back({Value(), Value(), false});
    const std::string path = (dir.path() / (v == Version::Jet3 ? "j3.mdb" : "j4.mdb")).string();
    createDatabase(path, v, {t});
    auto db = Database::open(path);
    auto rows = db->readAll(*db->table("nombres"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2][0], Value(int64_t(2)));
    EXPECT_EQ(rows[1][1], Value(0.5));
    EXPECT_EQ(rows[2][2], Value(true));
    EXPECT_TRUE(isNull(rows[3][0]));
  }
}

}  // namespace
