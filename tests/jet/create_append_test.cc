// A base this engine made takes appended records like one Access made: the sample Orvaline
// base grows through the append path, and its indexes still hold every row in key order.
#include <gtest/gtest.h>

#include <filesystem>

#include "jet/db/database.h"
#include "jet/index/index_reader.h"
#include "jet/util/error.h"
#include "jet/write/create.h"
#include "jet/write/table_appender.h"
#include "create_support.h"
#include "support/test_paths.h"
#include "writer_support.h"

namespace fs = std::filesystem;
using namespace jet;
using createtest::column;
using createtest::exportCsv;

// The sample command builds the base with 40 pupils, and 400 records are then appended through a
// write session. Afterwards the reader, every real index and mdb-export must all count 440 rows.
TEST(CreateThenAppend, SampleOrvaline) {
  testsupport::TempDir dir;
  auto r = testsupport::runProgram({testsupport::quillonMdb().string(), "sample", dir.path().string(), "--pupils", "40"});
  ASSERT_EQ(r.status, 0) << r.err;
  const fs::path base = dir.path() / "ORVALINE" / "ORVALINE.MDB";
  const int added = 400;  // enough to split the index pages of a 2 KiB-page base
  {
    // The block closes the write session before the file is opened again for reading.
    auto session = WriteSession::open(base.string());
    auto t = session->table("enfants");
    for (int i = 0; i < added; ++i) {
      t->addNew();
      // Only positions 0, 1 and 3 are set. i % 37 gives 37 family names, so the name index gets
      // many duplicate keys. Position 3 gets the distinct numbers 1000 through 1399.
      t->setText(0, "Lefèvre-" + std::to_string(i % 37));
      t->setText(1, "Anaïs");
      t->setText(3, std::to_string(1000 + i));
      t->update();
    }
    session->commit();
  }
  auto db = Database::open(base.string());
  auto t = db->table("enfants");
  const std::vector<Row> rows = db->readAll(*t);
  // 40 rows from the sample plus the 400 appended.
  ASSERT_EQ(rows.size(), static_cast<size_t>(40 + added));
  // Defaults of the catalog's properties reach the new records.
  EXPECT_EQ(rows.back()[23], Value{int64_t{1}});
  EXPECT_EQ(rows.back()[31], Value{std::string("01")});
  // Each real index must hold one entry per row and run in ascending key order, with keys compared
  // as byte strings.
  for (const RealIndex& ri : t->realIndexes) {
    const std::vector<IndexRowRef> entries = readIndex(db->pages(), *t, ri);
    EXPECT_EQ(entries.size(), rows.size());
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const IndexRowRef& a, const IndexRowRef& b) { return a.key < b.key; }));
  }
  // mdb-export prints a header line and then one line per row, hence the extra one.
  auto csv = testsupport::runMdbTool("mdb-export", {testsupport::toolArg(base), "enfants"});
  EXPECT_EQ(testsupport::lineCount(csv.out), size_t(40 + added + 1));
}

namespace {

// Every scalar type, long values inline, on one LVAL row and in chains, and every index kind.
NewTable mixedTable(Version v) {
  NewTable t;
  t.name = "mélange";
  NewColumn id = column("id", ColumnType::Long);
  id.autonumber = true;
  NewColumn nom = column("nom", ColumnType::Text, 40);
  nom.required = true;
  t.columns = {id, nom, column("classe", ColumnType::Byte), column("rang", ColumnType::Integer),
               column("present", ColumnType::Boolean), column("solde", ColumnType::Currency),
               column("taille", ColumnType::Single), column("poids", ColumnType::Double),
               column("naissance", ColumnType::DateTime), column("code", ColumnType::Binary, 8),
               column("notes", ColumnType::Memo), column("photo", ColumnType::OLE), column("uid", ColumnType::Guid)};
  if (v == Version::Jet4) {
    NewColumn n = column("montant", ColumnType::Numeric);
    n.precision = 10;
    n.scale = 2;
    t.columns.push_back(n);
  }
  // Each index gives its name, its columns with a per-column flag, and four positional flags.
  // classe_rang covers columns 2 and 3, which the refusal cases below depend on.
  t.indexes = {{"PrimaryKey", {{"id", true}}, true, false, false, false},
               {"nom", {{"nom", true}}, false, false, false, false},
               {"classe_rang", {{"classe", true}, {"rang", false}}, false, true, true, false},
               {"naissance", {{"naissance", false}}, false, false, false, true},
               {"poids", {{"poids", true}}, false, false, false, false}};
  // Memo length follows i. For i = 0 (0 % 7 == 0) it is 9000 characters. For i = 3 it is 1500. For
  // i = 1 it is "court 1".
  for (int i = 0; i < 120; ++i) {
    Guid g;
    // The GUID bytes run from i to i+15, so each of the 120 rows carries a different one.
    for (uint8_t k = 0; k < 16; ++k) g.bytes[k] = static_cast<uint8_t>(i + k);
    const std::string memo = i % 7 == 0 ? std::string(9000, 'm') : i % 3 == 0 ? std::string(1500, 'n') : "court " + std::to_string(i);
    // classe is Null on every fifth row and photo on every fourth. rang runs from -60 to 59. The
    // photo length 300 + i differs per row.
    Row r = {Value{}, "Élève " + std::to_string(i % 17) + " d'Alembert", i % 5 == 0 ? Value{} : Value{int64_t{i % 9}},
             int64_t{i - 60}, i % 2 == 0, Currency{i * 12345}, 1.5f * float(i), -3.25 * i, DateTime{40000.5 + i},
             Bytes{uint8_t(i), 2, 3}, memo, i % 4 == 0 ? Value{} : Value{Bytes(300 + i, 0xAB)}, g};
    if (v == Version::Jet4) r.push_back(Decimal{i % 2 == 0, 10, 2, uint64_t(i) * 101});
    t.rows.push_back(std::move(r));
  }
  return t;
}

// Fills each row by position with setValue and calls update once per row. A single commit covers
// all rows. When update throws, the exception leaves before commit and the session is destroyed
// uncommitted.
void appendRows(const fs::path& base, const NewTable& table) {
  auto session = WriteSession::open(base.string());
  auto t = session->table(table.name);
  for (const Row& row : table.rows) {
    t->addNew();
    for (size_t c = 0; c < row.size(); ++c)
      if (!table.columns[c].autonumber) t->setValue(static_cast<int>(c), row[c]);
    t->update();
  }
  session->commit();
}

// Parameterised by Jet version. It is instantiated for Jet3 and Jet4 at the end of the file.
class CreateOrAppend : public ::testing::TestWithParam<Version> {};

}  // namespace

// A table created with its rows, and the same table created empty and filled by appending,
// read back the same through the engine and mdbtools, and every index of both walks to its
// rows with the encoder's keys.
TEST_P(CreateOrAppend, SameRowsEitherWay) {
  const NewTable table = mixedTable(GetParam());
  // The second table has the same columns and indexes but no rows, so it is filled only by
  // appendRows.
  NewTable empty = table;
  empty.rows.clear();
  testsupport::TempDir dir;
  const fs::path created = dir.path() / "creee.mdb", appended = dir.path() / "ajoutee.mdb";
  createDatabase(created.string(), GetParam(), {table});
  createDatabase(appended.string(), GetParam(), {empty});
  appendRows(appended, table);

  // read[0] comes from the created base and read[1] from the appended one, following the loop
  // order.
  std::vector<Row> read[2];
  int i = 0;
  for (const fs::path& p : {created, appended}) {
    SCOPED_TRACE(p.filename().string());
    auto db = Database::open(p.string());
    const auto def = db->table(table.name);
    read[i++] = db->readAll(*def);
    EXPECT_EQ(def->rowCount, table.rows.size());
    // With 120 rows numbered by the engine, both bases must report 120 here.
    EXPECT_EQ(def->nextAutonumber, table.rows.size());
    CodePageDecoder cp(db->codePage());
    // Rows are located with a decoder for the base's own code page, and each index is then checked
    // against them.
    writertest::expectIndexesMatchRows(db->pages(), *def, db->version(), writertest::locatedRows(db->pages(), *def, cp));
  }
  ASSERT_EQ(read[0].size(), table.rows.size());
  EXPECT_EQ(read[0], read[1]);
  EXPECT_EQ(exportCsv(created, table.name), exportCsv(appended, table.name));
}

// A row that breaks a rule is refused with the same number whether it comes in a new base's
// rows or as an appended record, and neither way writes anything.
TEST_P(CreateOrAppend, SameRefusalEitherWay) {
  struct Case {
    const char* what;
    size_t column;
    Value value;
    int number;
  };
  // Each case names the column to spoil, the value put there and the error number both paths must
  // raise.
  const std::vector<Case> cases = {
      {"Required field left Null", 1, Value{}, kRequired},
      {"zero-length text", 1, std::string(), kZeroLength},
      {"Null in a Required index", 8, Value{}, kIndexNull},
      {"repeated unique key", 3, int64_t{5}, kDuplicateKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewTable table = mixedTable(GetParam());
    // Only three rows are kept. Rows 0 and 1 get classe 1 with rang 5 and 6, so they clash in
    // classe_rang only when a case sets row 1's rang to 5.
    table.rows.resize(3);
    table.rows[0][2] = int64_t{1};
    table.rows[0][3] = int64_t{5};
    table.rows[1][2] = int64_t{1};
    table.rows[1][3] = int64_t{6};
    // Row 0 stays valid. On the append path it is added before the bad row 1.
    table.rows[1][c.column] = c.value;
    testsupport::TempDir dir;
    const fs::path created = dir.path() / "creee.mdb", appended = dir.path() / "ajoutee.mdb";
    try {
      createDatabase(created.string(), GetParam(), {table});
      ADD_FAILURE() << "created";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), c.number) << e.what();
    }
    // A refused creation leaves no file at the path.
    EXPECT_FALSE(fs::exists(created));
    NewTable empty = table;
    empty.rows.clear();
    // With no rows there is nothing to refuse, so this creation succeeds.
    createDatabase(appended.string(), GetParam(), {empty});
    try {
      appendRows(appended, table);
      ADD_FAILURE() << "appended";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), c.number) << e.what();
    }
    auto db = Database::open(appended.string());
    // The table is still empty, so row 0, added before the failure, was not kept either.
    EXPECT_TRUE(db->readAll(*db->table(table.name)).empty());
  }
}

// The name generator gives the instantiated tests readable suffixes instead of indexes.
INSTANTIATE_TEST_SUITE_P(Versions, CreateOrAppend, ::testing::Values(Version::Jet3, Version::Jet4),
                         [](const auto& p) { return p.param == Version::Jet3 ? "Jet3" : "Jet4"; });
