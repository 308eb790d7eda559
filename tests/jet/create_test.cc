// Bases made by createDatabase, read back by Quillon's reader and by mdbtools, and compared
// with the bases Access and the Jet engine make themselves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "jet/db/database.h"
#include "jet/file/page_source.h"
#include "jet/index/index_key.h"
#include "jet/index/index_reader.h"
#include "jet/util/error.h"
#include "jet/write/create.h"
#include "create_support.h"
#include "support/test_paths.h"

namespace fs = std::filesystem;
using namespace jet;
using createtest::column;
using createtest::exportCsv;
using testsupport::TempDir;

namespace {

// Reads the whole file as raw bytes.
std::vector<uint8_t> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

DateTime days(double d) { return DateTime{d}; }

// The date the engine wrote in the catalog rows of reference/adox-jet4-empty.mdb.
DateTime engineCatalogDate() {
  const uint8_t bytes[8] = {0x4e, 0xfb, 0xd3, 0x3b, 0x3e, 0xab, 0xe4, 0x40};
  double d;
  std::memcpy(&d, bytes, 8);
  return DateTime{d};
}

// The defaulted operator== compares every member, so any differing name, type, number, size or
// flag fails the comparison.
struct ColumnShape {
  std::string name;
  ColumnType type;
  uint16_t number, size;
  uint8_t flags;
  bool operator==(const ColumnShape&) const = default;
};
struct IndexShape {
  std::string name;
  std::vector<uint16_t> columns;
  uint8_t flags, kind;
  bool operator==(const IndexShape&) const = default;
};

// Sorting by column number makes the comparison independent of the order in which each reader
// lists columns.
std::vector<ColumnShape> columnsOf(const TableDef& t) {
  std::vector<ColumnShape> out;
  for (const ColumnDef& c : t.columns) out.push_back({c.name, c.type, c.number, c.size, c.flags});
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.number < b.number; });
  return out;
}
// Pairs each logical index's name and kind with its real index's flags and column numbers, sorted
// by name.
std::vector<IndexShape> indexesOf(const TableDef& t) {
  std::vector<IndexShape> out;
  for (const IndexDef& li : t.indexes) {
    const RealIndex& ri = t.realIndexes.at(li.realIndex);
    IndexShape s{li.name, {}, ri.flags, li.kind};
    for (const IndexColumn& ic : ri.columns) s.columns.push_back(ic.columnNumber);
    out.push_back(s);
  }
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.name < b.name; });
  return out;
}

const char* kSystemTables[] = {"MSysObjects", "MSysACEs", "MSysQueries", "MSysRelationships"};

}  // namespace

// An empty Jet 4 base is the engine's own empty base, byte for byte, once the catalog dates
// agree; only the table definitions differ, in bytes the engine leaves unset (fixed offsets
// of variable columns and the like), so those are compared as definitions.
TEST(CreateEmpty, Jet4IsTheEnginesOwnEmptyBase) {
  const fs::path ref = testsupport::dataDir() / "reference" / "adox-jet4-empty.mdb";
  CreateOptions options;
  options.timestamp = engineCatalogDate();
  // buildDatabase returns the file image in memory, stamped with the catalog date the reference
  // base carries.
  const std::vector<uint8_t> made = buildDatabase(Version::Jet4, {}, options);
  const std::vector<uint8_t> expected = readFile(ref);
  ASSERT_EQ(made.size(), expected.size());
  // The image is compared one 4096-byte page at a time. Pages 2 to 5 hold the table definitions
  // and are compared as definitions further down instead.
  for (size_t page = 0; page < made.size() / 4096; ++page) {
    if (page >= 2 && page <= 5) continue;
    EXPECT_TRUE(std::equal(made.begin() + page * 4096, made.begin() + (page + 1) * 4096, expected.begin() + page * 4096))
        << "page " << page;
  }

  TempDir dir;
  const fs::path path = dir.path() / "vide.mdb";
  // The image is written to disk so that Database::open can read it beside the reference.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(made.data()), made.size());
  auto ours = Database::open(path.string());
  auto theirs = Database::open(ref.string());
  for (const char* name : kSystemTables) {
    SCOPED_TRACE(name);
    auto a = ours->table(name);
    auto b = theirs->table(name);
    EXPECT_EQ(columnsOf(*a), columnsOf(*b));
    EXPECT_EQ(indexesOf(*a), indexesOf(*b));
    EXPECT_EQ(a->tdefPage, b->tdefPage);
    EXPECT_EQ(a->tableType, b->tableType);
    EXPECT_EQ(a->rowCount, b->rowCount);
  }
}

// There is no empty Access 97 base to compare with: the system tables of one that Access 97
// made hold the same columns, flags and indexes, and the same catalog rows for the system
// objects.
TEST(CreateEmpty, Jet3SystemTablesAreAccess97s) {
  const fs::path ref = testsupport::corpusFile("jet3/delTestV1997.mdb");
  TempDir dir;
  const fs::path path = dir.path() / "vide.mdb";
  createDatabase(path.string(), Version::Jet3, {});
  auto ours = Database::open(path.string());
  auto theirs = Database::open(ref.string());
  EXPECT_EQ(ours->version(), Version::Jet3);
  EXPECT_EQ(ours->codePage(), 1252);
  EXPECT_EQ(ours->sortOrder(), 0x0409);
  for (const char* name : kSystemTables) {
    SCOPED_TRACE(name);
    EXPECT_EQ(columnsOf(*ours->table(name)), columnsOf(*theirs->table(name)));
    EXPECT_EQ(indexesOf(*ours->table(name)), indexesOf(*theirs->table(name)));
  }
  // Catalog rows of the containers and system tables, dates aside.
  auto firstColumns = [](const std::string& csv, size_t rows) {
    std::vector<std::string> out;
    for (const std::string& l : lines(csv)) {
      if (out.size() == rows) break;
      std::vector<std::string> cells;
      std::stringstream ss(l);
      for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
      out.push_back(cells.at(0) + "," + cells.at(1) + "," + cells.at(2) + "," + cells.at(3) + "," + cells.at(6) +
                    "," + cells.at(7));
    }
    return out;
  };
  // With "-b hex", binary columns come out as hex text, so both exports can be compared as
  // strings.
  auto hex = [](const fs::path& p) {
    return testsupport::runMdbTool("mdb-export", {"-b", "hex", testsupport::toolArg(p), "MSysObjects"}).out;
  };
  // Nine lines: the header and the first eight catalog rows.
  EXPECT_EQ(firstColumns(hex(path), 9), firstColumns(hex(ref), 9));
  // The header plus 16 rows of MSysACEs.
  EXPECT_THAT(lines(exportCsv(path, "MSysACEs")), ::testing::SizeIs(17));
}

namespace {

// A table of every scalar type, with Nulls, accents, a long memo and every kind of index.
NewTable everyType(Version v) {
  NewTable t;
  t.name = "Élèves et types";
  NewColumn id = column("id", ColumnType::Long);
  id.autonumber = true;
  NewColumn nom = column("nom", ColumnType::Text, 40);
  nom.required = true;
  // remarque holds 10 characters, allows "", and defaults to the quoted expression "rien".
  NewColumn remarque = column("remarque", ColumnType::Text, 10);
  remarque.allowZeroLength = true;
  remarque.defaultValue = "\"rien\"";
  t.columns = {id,
               nom,
               column("classe", ColumnType::Byte),
               column("rang", ColumnType::Integer),
               column("present", ColumnType::Boolean),
               column("solde", ColumnType::Currency),
               column("taille", ColumnType::Single),
               column("poids", ColumnType::Double),
               column("naissance", ColumnType::DateTime),
               column("code", ColumnType::Binary, 8),
               remarque,
               column("notes", ColumnType::Memo),
               column("photo", ColumnType::OLE),
               column("uid", ColumnType::Guid)};
  if (v == Version::Jet4) {
    NewColumn n = column("montant", ColumnType::Numeric);
    n.precision = 10;
    n.scale = 2;
    t.columns.push_back(n);
  }
  t.indexes = {{"PrimaryKey", {{"id", true}}, true, false, false, false},
               {"nom", {{"nom", true}}, false, false, false, false},
               {"classe_rang", {{"classe", true}, {"rang", false}}, false, true, true, false},
               {"naissance", {{"naissance", false}}, false, false, false, false},
               {"poids", {{"poids", true}}, false, false, false, false}};
  const std::string longMemo(3000, 'x');
  Guid g;
  for (uint8_t i = 0; i < 16; ++i) g.bytes[i] = i;
  // Only name, classe, rang, present, poids and notes vary. The autonumber is left Null, remarque
  // is always "", and photo is 100 bytes of 0xAB.
  auto row = [&](std::string nomValue, Value classe, int64_t rang, bool present, double poids, Value notes) {
    Row r = {Value{},
             nomValue,
             classe,
             rang,
             present,
             Currency{123456},
             1.5f,
             poids,
             days(40000.5),
             Bytes{1, 2, 3},
             std::string(),
             notes,
             Bytes(100, 0xAB),
             g};
    if (v == Version::Jet4) r.push_back(Decimal{true, 10, 2, 12345});
    return r;
  };
  // Row 2 has a Null classe and Null notes. Row 1 carries the 3000-character memo.
  t.rows = {row("Éloïse", int64_t{1}, 3, true, 20.5, std::string("courte")),
            row("Jean-Noël", int64_t{1}, 2, false, -3.25, longMemo),
            row("N'Diaye", Value{}, 1, true, 0.0, Value{}),
            row("d'Alembert", int64_t{2}, -7, false, 1e10, std::string(200, 'm'))};
  return t;
}

class CreateVersions : public ::testing::TestWithParam<Version> {};

}  // namespace

TEST_P(CreateVersions, EveryTypeAndIndexKindReadsBack) {
  const Version v = GetParam();
  const NewTable request = everyType(v);
  TempDir dir;
  const fs::path path = dir.path() / "types.mdb";
  createDatabase(path.string(), v, {request});

  // mdbtools sees the table, its columns and its rows.
  EXPECT_THAT(
      testsupport::runMdbTool("mdb-tables", {"-1", testsupport::toolArg(path)}).out,
      ::testing::HasSubstr("Élèves et types"));
  const std::string schema =
      testsupport::runMdbTool("mdb-schema", {testsupport::toolArg(path)}).out;
  EXPECT_THAT(schema, ::testing::HasSubstr("[nom]\t\t\tText (40) NOT NULL"));
  const std::vector<std::string> csv = lines(exportCsv(path, request.name));
  ASSERT_EQ(csv.size(), 5u);
  // The currency 123456 exports as 12.3456, four decimal places. The id 1 is the first autonumber,
  // and true exports as 1.
  EXPECT_THAT(csv[1], ::testing::StartsWith("1,\"Éloïse\",1,3,1,12.3456,1.5,20.5,"));
  EXPECT_THAT(csv[2], ::testing::HasSubstr(std::string(3000, 'x')));
  // The Null classe leaves an empty field between the commas.
  EXPECT_THAT(csv[3], ::testing::StartsWith("3,\"N'Diaye\",,1,1,"));

  // Quillon's reader gets every value back, the autonumbers filled in.
  auto db = Database::open(path.string());
  auto t = db->table(request.name);
  EXPECT_EQ(t->rowCount, 4u);
  EXPECT_EQ(t->nextAutonumber, 4u);
  const std::vector<Row> rows = db->readAll(*t);
  ASSERT_EQ(rows.size(), 4u);
  for (size_t r = 0; r < rows.size(); ++r) {
    Row expected = request.rows[r];
    // Autonumbers follow insertion order, so row r gets r + 1.
    expected[0] = int64_t(r + 1);
    EXPECT_EQ(rows[r], expected) << "row " << r;
  }
  const ColumnDef& remarque = t->columns[static_cast<size_t>(t->findColumn("remarque"))];
  EXPECT_TRUE(remarque.allowZeroLength);
  EXPECT_EQ(remarque.defaultValue, std::optional<std::string>("\"rien\""));
  EXPECT_TRUE(t->columns[static_cast<size_t>(t->findColumn("nom"))].required);

  // Each index holds every row (or every non-Null key) once, in key order, with the keys the
  // encoder makes.
  for (const IndexDef& li : t->indexes) {
    SCOPED_TRACE(li.name);
    const RealIndex& ri = t->realIndexes[li.realIndex];
    const std::vector<IndexRowRef> entries = readIndex(db->pages(), *t, ri);
    std::vector<std::string> expectedKeys;
    for (const Row& r : rows) {
      // A row counts as all-Null when every column of the index is Null in it. It is left out only
      // when the index also ignores Nulls.
      bool allNull = true;
      for (const IndexColumn& ic : ri.columns)
        for (size_t c = 0; c < t->columns.size(); ++c)
          if (t->columns[c].number == ic.columnNumber && !isNull(r[c])) allNull = false;
      if (!(ri.ignoreNulls() && allNull)) expectedKeys.push_back(encodeKey(*t, ri, r, v));
    }
    // The expected keys are sorted and compared with the entries in stored order, which checks
    // both content and order.
    std::sort(expectedKeys.begin(), expectedKeys.end());
    std::vector<std::string> keys;
    for (const IndexRowRef& e : entries) keys.push_back(e.key);
    EXPECT_EQ(keys, expectedKeys);
  }
  // Pairs the low seven bits of the real index flags with the logical kind. It returns (-1, 0xFF)
  // when no index has the name.
  const auto flagsOf = [&](const std::string& name) {
    for (const IndexDef& li : t->indexes)
      if (li.name == name) return std::pair(t->realIndexes[li.realIndex].flags & 0x7F, li.kind);
    return std::pair(-1, uint8_t(0xFF));
  };
  EXPECT_EQ(flagsOf("PrimaryKey"), std::pair(0x09, uint8_t(1)));
  EXPECT_EQ(flagsOf("classe_rang"), std::pair(0x03, uint8_t(0)));
  EXPECT_EQ(flagsOf("nom"), std::pair(0x00, uint8_t(0)));
}

TEST_P(CreateVersions, RefusesBadRowsAndWritesNothing) {
  const Version v = GetParam();
  struct Case {
    const char* what;
    std::function<void(NewTable&)> change;
    int number;
  };
  // Row 0 is classe 1, rang 3. The first case makes row 1 the same pair (1, 3), which classe_rang
  // must refuse.
  const std::vector<Case> cases = {
      {"duplicate key in a unique index", [](NewTable& t) { t.rows[1][3] = int64_t{3}; t.rows[1][2] = int64_t{1}; }, kDuplicateKey},
      {"duplicate primary key", [](NewTable& t) { t.rows[0][0] = int64_t{2}; t.rows[1][0] = int64_t{2}; }, kDuplicateKey},
      {"required value left Null", [](NewTable& t) { t.rows[0][1] = Value{}; }, kRequired},
      {"Null in the primary key", [](NewTable& t) { t.indexes[0].columns = {{"rang", true}}; t.rows[0][3] = Value{}; }, kIndexNull},
      {"Null in a required index", [](NewTable& t) { t.indexes[3].required = true; t.rows[1][8] = Value{}; }, kIndexNull},
      {"zero-length text refused", [](NewTable& t) { t.rows[0][1] = std::string(); }, kZeroLength},
      {"text longer than its field", [](NewTable& t) { t.rows[0][10] = std::string(11, 'a'); }, kFieldTooSmall},
      {"value of the wrong kind", [](NewTable& t) { t.rows[0][3] = std::string("trois"); }, kTypeMismatch},
      {"index over a memo", [](NewTable& t) { t.indexes.push_back({"memo", {{"notes", true}}, false, false, false, false}); }, kNotSupported},
      {"unknown index column", [](NewTable& t) { t.indexes.push_back({"x", {{"absent", true}}, false, false, false, false}); }, kNotSupported},
      {"two fields of one name", [](NewTable& t) { t.columns.push_back(column("NOM", ColumnType::Text)); for (Row& r : t.rows) r.resize(r.size() + 1); }, kNotSupported},
      {"table name with a bracket", [](NewTable& t) { t.name = "a[b"; }, kNotSupported},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewTable request = everyType(v);
    request.rows[2][2] = int64_t{3};  // no Null in the unique index, so that the duplicate is real
    c.change(request);
    const fs::path path = dir.path() / "refus.mdb";
    // Every case must throw its own number, and none may leave a file at the path.
    try {
      createDatabase(path.string(), v, {request});
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), c.number) << e.what();
    }
    EXPECT_FALSE(fs::exists(path));
  }
  // One folder serves all cases, so at the end it must hold nothing from any of them.
  EXPECT_TRUE(fs::is_empty(dir.path()));  // no temporary file left behind
}

// As in Jet, rows whose indexed fields are all Null do not clash in a unique index.
TEST_P(CreateVersions, UniqueIndexTakesSeveralNulls) {
  NewTable t;
  t.name = "t";
  t.columns = {column("a", ColumnType::Integer), column("b", ColumnType::Text, 5)};
  t.indexes = {{"a", {{"a", true}}, false, true, false, false}};
  // The keys are Null, 1 and Null. All three rows are indexed, but only two distinct keys are
  // counted.
  t.rows = {{Value{}, std::string("x")}, {int64_t{1}, std::string("y")}, {Value{}, std::string("z")}};
  TempDir dir;
  const fs::path path = dir.path() / "nulls.mdb";
  createDatabase(path.string(), GetParam(), {t});
  auto db = Database::open(path.string());
  auto def = db->table("t");
  EXPECT_EQ(readIndex(db->pages(), *def, def->realIndexes[0]).size(), 3u);
  EXPECT_EQ(def->realIndexes[0].uniqueCount, 2u);
}

INSTANTIATE_TEST_SUITE_P(Versions, CreateVersions, ::testing::Values(Version::Jet3, Version::Jet4),
                         [](const ::testing::TestParamInfo<Version>& p) { return p.param == Version::Jet3 ? "Jet3" : "Jet4"; });

TEST(CreateFile, RefusesBadPathsAndExistingFiles) {
  TempDir dir;
  // Returns the error number, or 0 when the creation succeeded.
  const auto numberFor = [](const std::string& path) {
    try {
      createDatabase(path, Version::Jet4, {});
    } catch (const Error& e) {
      return e.number();
    }
    return 0;
  };
  EXPECT_EQ(numberFor((dir.path() / "absent" / "b.mdb").string()), kPathNotFound);
  EXPECT_EQ(numberFor(""), kInvalidFileName);
  // A path ending in a separator names a folder, not a file.
  EXPECT_EQ(numberFor(dir.path().string() + "/"), kInvalidFileName);
  const fs::path there = dir.path() / "la.mdb";
  // An existing file is refused with kFileExists, and its content is checked afterwards to be
  // untouched.
  std::ofstream(there) << "garder";
  EXPECT_EQ(numberFor(there.string()), kFileExists);
  std::ifstream in(there);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "garder");

}

// Enough rows for several levels of index pages and for usage maps that no longer fit a row
// (reference maps), for the table and for the whole file.
TEST(CreateLarge, MultiLevelIndexesAndReferenceMaps) {
  NewTable t;
  t.name = "grande";
  // Two 255-character text columns make each row wide, so the rows spread over many data pages.
  t.columns = {column("n", ColumnType::Long), column("texte", ColumnType::Text, 255), column("bourrage", ColumnType::Text, 255)};
  t.indexes = {{"n", {{"n", true}}, false, true, false, false}, {"texte", {{"texte", false}}, false, false, false, false}};
  const int count = 5000;
  std::string accents;
  for (int i = 0; i < 150; ++i) accents += "é";
  for (int i = 0; i < count; ++i) {
    // 7919 shares no factor with 5000 (2³·5⁴), so k takes each value from 0 to 4999 exactly once.
    // For example, i = 1 gives 2919 and i = 2 gives 838.
    const int k = (i * 7919) % count;  // stored out of key order
    // Taking k % 1000 gives 1000 distinct prefixes, five rows each. The 150 é's make every key
    // long, so the non-unique texte index fills more pages.
    t.rows.push_back({int64_t{k}, "clé " + std::to_string(k % 1000) + accents, std::string(250, 'z')});
  }
  TempDir dir;
  const fs::path path = dir.path() / "grande.mdb";
  createDatabase(path.string(), Version::Jet3, {t});
  EXPECT_GT(fs::file_size(path), 1024u * 2048u);  // past what one inline map covers

  auto db = Database::open(path.string());
  auto def = db->table("grande");
  EXPECT_EQ(db->readAll(*def).size(), static_cast<size_t>(count));
  for (const IndexDef& li : def->indexes) {
    SCOPED_TRACE(li.name);
    const RealIndex& ri = def->realIndexes[li.realIndex];
    const std::vector<IndexRowRef> entries = readIndex(db->pages(), *def, ri);
    ASSERT_EQ(entries.size(), static_cast<size_t>(count));
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const IndexRowRef& a, const IndexRowRef& b) { return a.key < b.key; }));
    EXPECT_GT(indexLeaves(db->pages(), *def, ri).size(), 2u);
  }
  // The unique index on n counts all 5000 keys as distinct.
  EXPECT_EQ(def->realIndexes[0].uniqueCount, static_cast<uint32_t>(count));
  EXPECT_EQ(lines(exportCsv(path, "grande")).size(), static_cast<size_t>(count + 1));
  // The page holding a usage map of this table is a reference map (type 1).
  const auto page = db->pages().page(def->ownedPages.page);
  // Each slot of the row table is two bytes, little-endian. The mask keeps its low 13 bits as the
  // row's offset in the page, and the byte found there is the map type.
  const size_t at = db->pages().format().offsetDataRowTable + 2 * def->ownedPages.row;
  const uint32_t rowOffset = (page[at] | (page[at + 1] << 8)) & 0x1FFF;
  EXPECT_EQ(page[rowOffset], 1);
}

// A definition longer than a page continues on further TDEF pages.
TEST(CreateLarge, TableDefinitionOverSeveralPages) {
  for (Version v : {Version::Jet3, Version::Jet4}) {
    SCOPED_TRACE(v == Version::Jet3 ? "Jet3" : "Jet4");
    NewTable t;
    t.name = "large";
    Row row;
    for (int i = 0; i < 200; ++i) {
      // Two hundred columns with long names make the definition outgrow a single TDEF page.
      t.columns.push_back(column("une colonne au nom assez long n° " + std::to_string(i), ColumnType::Text, 5));
      row.push_back(std::to_string(i % 1000));
    }
    t.indexes = {{"premier", {{t.columns[0].name, true}}, false, false, false, false}};
    t.rows = {row};
    TempDir dir;
    const fs::path path = dir.path() / "large.mdb";
    createDatabase(path.string(), v, {t});
    auto db = Database::open(path.string());
    auto def = db->table("large");
    ASSERT_EQ(def->columns.size(), 200u);
    EXPECT_EQ(def->columns[199].name, t.columns[199].name);
    EXPECT_EQ(def->indexes.size(), 1u);
    EXPECT_EQ(db->readAll(*def), std::vector<Row>{row});
    const std::vector<std::string> csv = lines(exportCsv(path, "large"));
    ASSERT_EQ(csv.size(), 2u);
    // The last column holds "199", since 199 % 1000 is 199.
    EXPECT_THAT(csv[1], ::testing::EndsWith(",\"199\""));
  }
}

