// quillon-mdb sample and templates: the sample bases read back by mdbtools and by the reader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>

#include "jet/db/database.h"
#include "jet/index/index_reader.h"
#include "../../tools/quillon-mdb/sample_bases.h"
#include "support/test_paths.h"

namespace fs = std::filesystem;
using namespace jet;
using ::testing::HasSubstr;

namespace {

fs::path tool() { return testsupport::quillonMdb(); }

// Runs the tool through the shell with the tool path and folder quoted. extra is appended
// unquoted, so callers start it with a space, as in " --pupils 0".
testsupport::CommandResult makeSamples(const fs::path& dir, const std::string& extra = "") {
  return testsupport::run(testsupport::shellQuote(tool().string()) + " sample " +
                          testsupport::shellQuote(dir.string()) + extra);
}

std::vector<std::string> csvLines(const fs::path& base, const std::string& table) {
  auto r =
      testsupport::runMdbTool("mdb-export", {testsupport::toolArg(base), table});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> out;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Returns the first logical index whose real index covers exactly one column, the one named. It
// returns nullptr when no such index exists.
const IndexDef* indexOn(const TableDef& t, const std::string& column) {
  const uint16_t number = t.columns[static_cast<size_t>(t.findColumn(column))].number;
  for (const IndexDef& li : t.indexes) {
    const RealIndex& ri = t.realIndexes[li.realIndex];
    if (ri.columns.size() == 1 && ri.columns[0].columnNumber == number) return &li;
  }
  return nullptr;
}

// Returns an empty string for Null or any non-text value, so Null and "" look alike here. at()
// throws past the row's end.
std::string textAt(const Row& r, size_t i) {
  const std::string* s = std::get_if<std::string>(&r.at(i));
  return s ? *s : std::string();
}

// The samples are made once per suite and shared by every TEST_F below. The folder lives on the
// heap so that it outlasts the individual tests, and it is deleted in TearDownTestSuite.
class CreatedSamples : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    auto r = makeSamples(dir_->path());
    ASSERT_EQ(r.status, 0) << r.err;
  }
  static void TearDownTestSuite() { delete dir_; }
  static testsupport::TempDir* dir_;
};
testsupport::TempDir* CreatedSamples::dir_ = nullptr;

}  // namespace

TEST_F(CreatedSamples, OrvalineHoldsThePasswordAndInventedPupils) {
  const fs::path base = dir_->path() / "ORVALINE" / "ORVALINE.MDB";
  const std::vector<std::string> passe = csvLines(base, "passe");
  // A header plus one row, the password.
  ASSERT_EQ(passe.size(), 2u);
  EXPECT_EQ(passe[1], "\"orvaline\"");
  const std::vector<std::string> pupils = csvLines(base, "enfants");
  // Without --pupils the command wrote 150 pupils, giving 151 lines with the header.
  EXPECT_EQ(pupils.size(), 151u);
  EXPECT_THAT(pupils[0], ::testing::StartsWith("nomenfants,"));

  auto db = Database::open(base.string());
  EXPECT_EQ(db->version(), Version::Jet3);
  auto t = db->table("enfants");
  ASSERT_EQ(t->columns.size(), 39u);
  EXPECT_EQ(t->columns[0].name, "nomenfants");
  EXPECT_EQ(t->columns[3].type, ColumnType::Integer);
  EXPECT_EQ(t->columns[2].type, ColumnType::DateTime);
  EXPECT_EQ(t->columns[4].type, ColumnType::DateTime);
  // The column at position 3 must carry a single-column index, and that index must be unique.
  const IndexDef* number = indexOn(*t, t->columns[3].name);
  ASSERT_NE(number, nullptr);
  EXPECT_TRUE(t->realIndexes[number->realIndex].unique());
  ASSERT_NE(indexOn(*t, "nomenfants"), nullptr);

  const std::vector<Row> rows = db->readAll(*t);
  ASSERT_EQ(rows.size(), 150u);
  std::set<std::string> classes, levels, names, births;
  std::set<int64_t> numbers;
  size_t nulls = 0;
  // Distinct values are collected from positions 31 (class), 32 (level), 0 and 1 (name) and 5
  // (birth commune). std::get throws unless position 3 holds an integer. nulls counts Null cells
  // over every column.
  for (const Row& r : rows) {
    classes.insert(textAt(r, 31));
    levels.insert(textAt(r, 32));
    names.insert(textAt(r, 0) + " " + textAt(r, 1));
    births.insert(textAt(r, 5));
    numbers.insert(std::get<int64_t>(r[3]));
    for (const Value& v : r) nulls += isNull(v);
  }
  // At least four classes, each exactly two digits.
  EXPECT_GE(classes.size(), 4u);
  for (const std::string& c : classes)
    EXPECT_TRUE(c.size() == 2 && std::isdigit(static_cast<unsigned char>(c[0])) &&
                std::isdigit(static_cast<unsigned char>(c[1])))
        << c;
  const std::set<std::string> allLevels = {"TPS", "PS", "MS", "GS", "CP", "CE1", "CE2", "CM1", "CM2"};
  for (const std::string& l : levels) EXPECT_TRUE(allLevels.count(l)) << l;
  // Every one of the nine levels occurs, and none outside them.
  EXPECT_EQ(levels.size(), allLevels.size());
  // As many distinct numbers as rows means no pupil number repeats.
  EXPECT_EQ(numbers.size(), rows.size());
  EXPECT_GT(nulls, 0u);
  std::string all;
  for (const std::string& n : names) all += n + "|";
  for (const char* s : {"É", "ï", "-", "'"}) EXPECT_THAT(all, HasSubstr(s));
  // Communes of birth as schools type them: capitals with spaces, which the national coding
  // finds, and small letters or accents, which it does not.
  EXPECT_EQ(births.count("SAINT LO"), 1u);
  EXPECT_EQ(births.count("caen"), 1u);
  EXPECT_EQ(births.count("Alençon"), 1u);

  // The family-name index walks the pupils in name order.
  const std::vector<IndexRowRef> byName = readIndex(db->pages(), *t, t->realIndexes[indexOn(*t, "nomenfants")->realIndex]);
  // Only the entry count is checked: one entry per pupil.
  EXPECT_EQ(byName.size(), rows.size());
}

TEST_F(CreatedSamples, LisebelHoldsAboutThreeHundredTitles) {
  const fs::path base = dir_->path() / "LISEBEL" / "LISEBEL.MDB";
  auto db = Database::open(base.string());
  auto t = db->table("lisebel");
  ASSERT_EQ(t->columns.size(), 16u);
  EXPECT_EQ(t->columns[0].type, ColumnType::Integer);
  EXPECT_EQ(t->columns[1].name, "titre");
  ASSERT_NE(indexOn(*t, t->columns[0].name), nullptr);
  EXPECT_TRUE(t->realIndexes[indexOn(*t, t->columns[0].name)->realIndex].unique());
  ASSERT_NE(indexOn(*t, "titre"), nullptr);
  EXPECT_EQ(db->readAll(*t).size(), 300u);
  // 300 rows plus the header line.
  EXPECT_EQ(csvLines(base, "lisebel").size(), 301u);
  // The last position takes the table's default when a transfer leaves it out.
  EXPECT_EQ(t->columns[15].defaultValue, std::optional<std::string>("\"disponible\""));
}

TEST_F(CreatedSamples, TemplatesAreEmptyTablesOfTextFields) {
  for (int n : {10, 20, 40, 50}) {
    SCOPED_TRACE(n);
    // Templates base10, base20, base40 and base50 hold 10, 20, 40 and 50 fields.
    const fs::path base = dir_->path() / "MODELES" / ("base" + std::to_string(n) + ".mdb");
    auto db = Database::open(base.string());
    EXPECT_EQ(db->version(), Version::Jet4);
    auto t = db->table("table1");
    ASSERT_EQ(t->columns.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const ColumnDef& c = t->columns[static_cast<size_t>(i)];
      EXPECT_EQ(c.name, "champ" + std::to_string(i + 1));
      EXPECT_EQ(c.type, ColumnType::Text);
      // The size is in bytes and 510 is twice 255.
      EXPECT_EQ(c.size, 510);  // 255 characters
      EXPECT_TRUE(c.allowZeroLength);
    }
    EXPECT_TRUE(t->indexes.empty());
    EXPECT_EQ(t->rowCount, 0u);
    EXPECT_EQ(csvLines(base, "table1").size(), 1u);
    // The last field's line in mdb-schema output shows the same Text (255) type.
    EXPECT_THAT(testsupport::runMdbTool("mdb-schema", {testsupport::toolArg(base)}).out,
                HasSubstr("[champ" + std::to_string(n) + "]\t\t\tText (255)"));
    // mdbtools reads the same column properties.
    const std::string props =
        testsupport::runMdbTool("mdb-prop", {testsupport::toolArg(base), "table1"}).out;
    size_t yes = 0;
    // Each search restarts one byte past the last hit, so every field's property line counts once.
    // The total must equal the number of fields.
    for (size_t at = props.find("AllowZeroLength: yes"); at != std::string::npos; at = props.find("AllowZeroLength: yes", at + 1)) ++yes;
    EXPECT_EQ(yes, static_cast<size_t>(n));
  }
}

// Every text of the sample bases reads back as the generator wrote it: none is lost to the base's
// code page or to a cut inside a letter (a shelf mark "po?" from "poésie").
TEST_F(CreatedSamples, EveryTextReadsBackAsWritten) {
  // The mark keeps the first three letters, not bytes: "poésie" gives "poé", the é whole. A single
  // letter is kept as it is.
  EXPECT_EQ(sample::shelfMark("poésie", 300), "poé 300");
  EXPECT_EQ(sample::shelfMark("album", 7), "alb 7");
  EXPECT_EQ(sample::shelfMark("é", 1), "é 1");
  // The tables are regenerated with the same generator calls the command made, 150 pupils for
  // ORVALINE. The test depends on the generator giving the same rows for the same arguments.
  const std::pair<const char*, std::vector<NewTable>> bases[] = {
      {"ORVALINE/ORVALINE.MDB", sample::orvalineTables(150)},
      {"LISEBEL/LISEBEL.MDB", sample::lisebelTables()},
  };
  size_t texts = 0;
  for (const auto& [file, tables] : bases) {
    auto db = Database::open((dir_->path() / file).string());
    for (const NewTable& written : tables) {
      const std::vector<Row> rows = db->readAll(*db->table(written.name));
      ASSERT_EQ(rows.size(), written.rows.size()) << file;
      for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < written.rows[r].size(); ++c) {
          const std::string* text = std::get_if<std::string>(&written.rows[r][c]);
          // Only written text cells are compared. Each is matched against the cell read at the
          // same row and column.
          if (!text) continue;
          ++texts;
          EXPECT_EQ(textAt(rows[r], c), *text) << file << " " << written.name << " row " << r << " column " << c;
        }
      }
    }
  }
  // More than 3000 compared cells show that the loops really reached the data.
  EXPECT_GT(texts, 3000u);
}

// Seeded data and a fixed date: the same command makes the same files, and replaces them.
TEST_F(CreatedSamples, SameCommandSameBytes) {
  testsupport::TempDir other;
  // The second run over the same folder must succeed and replace what the first wrote. Its files
  // are then compared byte for byte with the suite's.
  ASSERT_EQ(makeSamples(other.path()).status, 0);
  ASSERT_EQ(makeSamples(other.path()).status, 0);
  for (const char* f : {"ORVALINE/ORVALINE.MDB", "LISEBEL/LISEBEL.MDB", "MODELES/base10.mdb", "MODELES/base50.mdb"})
    EXPECT_TRUE(testsupport::fileBytes(dir_->path() / f) == testsupport::fileBytes(other.path() / f)) << f;
}

// Given a drive's root ("c:\"), where a standard Windows account may make folders but no file,
// the samples all go into folders.
TEST_F(CreatedSamples, WritesFoldersOnlyIntoTheFolderGiven) {
  std::vector<std::string> files;
  // Only folders may sit directly in the folder given.
  for (const fs::directory_entry& e : fs::directory_iterator(dir_->path()))
    if (!e.is_directory()) files.push_back(e.path().filename().string());
  EXPECT_THAT(files, ::testing::IsEmpty());
  EXPECT_TRUE(fs::is_regular_file(dir_->path() / "MODELES" / "base10.mdb"));
}

TEST(SampleCommand, PupilCountAndBadArguments) {
  testsupport::TempDir dir;
  // Zero pupils leaves only the header line, and 700 gives 701 lines.
  ASSERT_EQ(makeSamples(dir.path(), " --pupils 0").status, 0);
  EXPECT_EQ(csvLines(dir.path() / "ORVALINE" / "ORVALINE.MDB", "enfants").size(), 1u);
  ASSERT_EQ(makeSamples(dir.path(), " --pupils 700").status, 0);
  EXPECT_EQ(csvLines(dir.path() / "ORVALINE" / "ORVALINE.MDB", "enfants").size(), 701u);
  // A count that is not a number ends with status 2.
  EXPECT_EQ(makeSamples(dir.path(), " --pupils beaucoup").status, 2);
  EXPECT_EQ(makeSamples(dir.path() / "absent" / "x", "").status, 0);  // folders are made as needed
  // With no folder argument the command must fail.
  EXPECT_NE(testsupport::run(testsupport::shellQuote(tool().string()) + " sample").status, 0);
}
