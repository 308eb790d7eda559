// Catalog and table-definition facts read from the corpus, checked against what Access wrote.
#include <gtest/gtest.h>

#include "jet/db/database.h"
#include "jet/util/error.h"
#include "support/test_paths.h"

namespace {

using jet::ColumnType;

// Opens Access-made bases from the test corpus and checks what the reader takes from their
// headers, catalogs and table definitions. It checks version, code page, sort order, catalog order
// and flags, table lookup that ignores letter case, column types, sizes and properties, index
// flags and key columns, foreign-key targets, values of each scalar type, and a full scan of every
// table of every corpus file. openCorpus turns a corpus-relative name into a path and opens it;
// every test but the last opens its bases through it.
std::unique_ptr<jet::Database> openCorpus(const std::string& name) {
  return jet::Database::open(testsupport::corpusFile(name).string());
}

TEST(ReaderSchema, HeaderAndCatalogOrder) {
  auto db3 = openCorpus("jet3/testV1997.mdb");
  EXPECT_EQ(db3->version(), jet::Version::Jet3);
  EXPECT_EQ(db3->codePage(), 1252);
  EXPECT_EQ(db3->sortOrder(), 0x409);
  std::vector<std::string> names;
  // A trailing * marks entries whose system() is true, so the expected list checks name, order and
  // system status at once.
  for (const auto& e : db3->tables()) names.push_back(e.name + (e.system() ? "*" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"MSysObjects*", "MSysACEs*", "MSysQueries*", "MSysRelationships*",
                                             "MSysModules2*", "MSysModules*", "Table1", "Table2", "Table3",
                                             "Table4"}));
  // The engine marks its own tables 0x80000000, Access's hidden ones 0x00000002.
  EXPECT_EQ(db3->tables().front().flags, 0x80000000u);
  // Index 4 in the catalog order above is MSysModules2, one of the hidden tables Access adds.
  EXPECT_EQ(db3->tables()[4].flags, 0x00000002u);

  auto db4 = openCorpus("jet4/testIndexPropertiesV2003.mdb");
  EXPECT_EQ(db4->version(), jet::Version::Jet4);
  // Names are found without regard to letter case; an unknown one is Jet's 3078.
  EXPECT_EQ(db4->table("tableignorenulls1")->name, "TableIgnoreNulls1");
  // table() on an unknown name must throw jet::Error; reaching FAIL means it returned instead.
  try {
    db4->table("NoSuchTable");
    FAIL();
  } catch (const jet::Error& e) {
    EXPECT_EQ(e.number(), jet::kTableNotFound);
  }
}

TEST(ReaderSchema, ColumnsInTableOrderWithProperties) {
  auto db = openCorpus("jet3/testV1997.mdb");
  auto t = db->table("Table1");
  struct Expect {
    const char* name;
    ColumnType type;
    uint16_t size;
    bool fixed;
  };
  const Expect expected[] = {
      {"A", ColumnType::Text, 50, false},    {"B", ColumnType::Text, 100, false},
      {"C", ColumnType::Byte, 1, true},      {"D", ColumnType::Integer, 2, true},
      {"E", ColumnType::Long, 4, true},      {"F", ColumnType::Double, 8, true},
      {"G", ColumnType::DateTime, 8, true},  {"H", ColumnType::Currency, 8, true},
      {"I", ColumnType::Boolean, 1, true},
  };
  // ASSERT ends the test on a count mismatch, so the loop below never reads past expected.
  ASSERT_EQ(t->columns.size(), std::size(expected));
  for (size_t i = 0; i < t->columns.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(t->columns[i].name, expected[i].name);
    EXPECT_EQ(t->columns[i].type, expected[i].type);
    EXPECT_EQ(t->columns[i].size, expected[i].size);
    EXPECT_EQ(t->columns[i].fixed(), expected[i].fixed);
  }
  // The default is held as text, so Byte column C compares against the string "0"; column A has no
  // default and its defaultValue tests false.
  EXPECT_EQ(t->columns[2].defaultValue, "0");
  EXPECT_FALSE(t->columns[0].defaultValue);

  auto users = openCorpus("jet4/fixedTextTestV2000.mdb")->table("users");
  EXPECT_TRUE(users->columns[0].required);
  EXPECT_TRUE(users->columns[1].required);
  auto ign = openCorpus("jet4/testIndexPropertiesV2003.mdb")->table("TableIgnoreNulls1");
  EXPECT_TRUE(ign->columns[1].allowZeroLength);
  EXPECT_FALSE(ign->columns[1].required);

  auto numeric = openCorpus("jet4/fixedNumericTestV2000.mdb")->table("test");
  EXPECT_EQ(numeric->columns[1].type, ColumnType::Numeric);
  EXPECT_EQ(numeric->columns[1].precision, 18);
}

// Index flags sit after an unknown u32 in Jet 4 real-index blocks: 0x89 PK, 0x81 unique,
// 0x82 IgnoreNulls (0x80 always set by Access 2000 and later).
TEST(ReaderSchema, IndexesAndTheirFlags) {
  auto db = openCorpus("jet4/testIndexPropertiesV2003.mdb");
  // Finds a logical index by name and returns a reference into t.indexes; a missing name throws
  // std::runtime_error, which fails the test instead of yielding a bad reference.
  auto find = [](const jet::TableDef& t, const std::string& name) -> const jet::IndexDef& {
    for (const auto& ix : t.indexes)
      if (ix.name == name) return ix;
    throw std::runtime_error("no index " + name);
  };
  auto t = db->table("TableIgnoreNulls1");
  const auto& pk = find(*t, "PrimaryKey");
  EXPECT_TRUE(pk.primary());
  // The logical index only holds realIndex, a position in realIndexes; flags, uniqueness and key
  // columns are read from that real index.
  EXPECT_EQ(t->realIndexes[pk.realIndex].flags, 0x89);
  const auto& data = find(*t, "DataIndex");
  EXPECT_EQ(t->realIndexes[data.realIndex].flags, 0x82);
  // With 0x82 the IgnoreNulls bit is set and the unique bit is not, so ignoreNulls() is true and
  // unique() false.
  EXPECT_TRUE(t->realIndexes[data.realIndex].ignoreNulls());
  EXPECT_FALSE(t->realIndexes[data.realIndex].unique());
  auto u = db->table("TableUnique2_temp");
  const auto& multi = t->realIndexes.empty() ? pk : find(*u, "DataIndex");
  const auto& ri = u->realIndexes[multi.realIndex];
  EXPECT_EQ(ri.flags, 0x81);
  ASSERT_EQ(ri.columns.size(), 2u);
  // Key columns are matched by column number rather than position: the unique index keys u's
  // second column, then its third.
  EXPECT_EQ(ri.columns[0].columnNumber, u->columns[1].number);
  EXPECT_EQ(ri.columns[1].columnNumber, u->columns[2].number);

  // Jet 3: descending columns, and foreign keys naming the other table's TDEF page.
  auto db3 = openCorpus("jet3/indexTestV1997.mdb");
  auto t1 = db3->table("Table1");
  const auto& fk = find(*t1, "Table2Table1");
  EXPECT_TRUE(fk.foreignKey());
  // A foreign key names the related table by its table-definition page, so it must equal Table2's
  // tdefPage.
  EXPECT_EQ(fk.relTablePage, db3->table("Table2")->tdefPage);
  auto codes = openCorpus("jet3/testIndexCodesV1997.mdb")->table("Table12_asc_desc");
  const auto& mixed = codes->realIndexes[find(*codes, "DataIndex").realIndex];
  ASSERT_EQ(mixed.columns.size(), 2u);
  // Direction is kept per key column, so one index mixes them: first column ascending, second
  // descending.
  EXPECT_TRUE(mixed.columns[0].ascending);
  EXPECT_FALSE(mixed.columns[1].ascending);
}

// Values of every scalar type, in both versions.
TEST(ReaderSchema, ValuesOfEachType) {
  for (const char* file : {"jet3/testV1997.mdb", "jet4/testV2000.mdb"}) {
    SCOPED_TRACE(file);
    auto db = openCorpus(file);
    auto t = db->table("Table1");
    auto rows = db->readAll(*t);
    ASSERT_EQ(rows.size(), 2u);
    // No row order is assumed: the row whose first column is "abcdefg" is taken as the filled one,
    // and the other row must hold false in column 8.
    const bool firstIsFull = std::get<std::string>(rows[0][0]) == "abcdefg";
    const jet::Row& r = rows[firstIsFull ? 0 : 1];
    EXPECT_EQ(std::get<std::string>(r[0]), "abcdefg");
    EXPECT_EQ(std::get<int64_t>(r[2]), 2);
    EXPECT_EQ(std::get<int64_t>(r[3]), 222);
    EXPECT_EQ(std::get<int64_t>(r[4]), 333333333);
    EXPECT_DOUBLE_EQ(std::get<double>(r[5]), 444.555);
    EXPECT_EQ(std::get<jet::DateTime>(r[6]).days, 27293.0);  // 1974-09-21
    EXPECT_EQ(std::get<jet::Currency>(r[7]).scaled, 35000);
    EXPECT_EQ(std::get<bool>(r[8]), true);
    EXPECT_EQ(std::get<bool>(rows[firstIsFull ? 1 : 0][8]), false);
  }
}

// System tables too (MSysAccessObjects holds a fixed column of the engine-only type 0x11).
TEST(ReaderSchema, EveryTableOfEveryBaseReads) {
  size_t tables = 0, rows = 0;
  for (const auto& f : testsupport::corpusFiles()) {
    SCOPED_TRACE(f.string());
    auto db = jet::Database::open(f.string());
    for (const auto& e : db->tables()) {
      SCOPED_TRACE(e.name);
      auto t = db->table(e.name);
      ++tables;
      size_t n = 0;
      // Each row handed to the callback must carry one value per column; the callback counts it
      // and returns true, and a throw from the scan ends the test at this table.
      ASSERT_NO_THROW(db->scan(*t, [&](const jet::Row& r) {
        EXPECT_EQ(r.size(), t->columns.size());
        ++n;
        return true;
      }));
      rows += n;
    }
  }
  // Lower bounds prove the corpus was found and read: with no corpus files the loops would run
  // zero times and every check above would pass.
  EXPECT_GT(tables, 150u);
  EXPECT_GT(rows, 1000u);
}

}  // namespace
