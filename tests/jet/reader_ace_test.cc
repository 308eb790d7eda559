// Access 2007 and later bases (.accdb): what the engine reads beyond Jet 4, checked against
// the columns those same bases compute from (calculated columns, extended dates), against
// mdb-export's own reading of the hidden tables (complex columns), and the refusals: a
// password, a version the engine does not know, any write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "jet/db/database.h"
#include "jet/util/error.h"
#include "jet/util/text.h"
#include "jet/util/vb_text.h"
#include "jet/write/table_appender.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using jet::Row;

std::string ace(const std::string& name) { return testsupport::corpusFile("accdb/" + name).string(); }

// Column values by name, as text (Null as "<null>").
struct Table {
  std::vector<std::string> columns;
  std::vector<Row> rows;
  std::string text(size_t row, const std::string& column) const {
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i] == column) return jet::isNull(rows[row][i]) ? "<null>" : jet::vbText(rows[row][i]);
    ADD_FAILURE() << "no column " << column;
    return {};
  }
  const jet::Value& value(size_t row, const std::string& column) const {
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i] == column) return rows[row][i];
    static const jet::Value none;
    ADD_FAILURE() << "no column " << column;
    return none;
  }
};

Table read(const std::string& path, const std::string& name) {
  auto db = jet::Database::open(path);
  auto def = db->table(name);
  Table t;
  for (const auto& c : def->columns) t.columns.push_back(c.name);
  t.rows = db->readAll(*def);
  return t;
}

std::vector<std::vector<std::string>> csvLines(const std::string& out) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      else if (c == ',' && !quoted) row.push_back(std::exchange(field, {}));
      else field += c;
    }
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// A numeric value of any of the types a calculated column may give.
double number(const jet::Value& v) {
  if (const auto* c = std::get_if<jet::Currency>(&v)) return double(c->scaled) / 10000.0;
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<int64_t>(&v)) return double(*i);
  if (const auto* d = std::get_if<jet::Decimal>(&v))
    return (d->negative ? -1 : 1) * double(d->mantissa) / std::pow(10.0, d->scale);
  ADD_FAILURE() << "not a number: " << jet::vbText(v);
  return 0;
}

TEST(ReaderAce, VersionsAndFormatNames) {
  const struct {
    const char* file;
    const char* name;
  } cases[] = {{"testV2007.accdb", "ACE (Access 2007)"},
               {"testV2010.accdb", "ACE (Access 2010)"},
               {"calcFieldTestV2010.accdb", "ACE (Access 2010)"},
               {"extDateTestV2019.accdb", "ACE (Access 2019)"}};
  for (const auto& c : cases) {
    auto db = jet::Database::open(ace(c.file));
    EXPECT_EQ(db->formatName(), c.name) << c.file;
    EXPECT_EQ(db->version(), jet::Version::Jet4);
    // Access 2010 made testV2010 with its new "General" text order (version 1); the others
    // keep the legacy one.
    EXPECT_EQ(db->sortVersion(), std::string(c.file) == "testV2010.accdb" ? 1 : 0) << c.file;
  }
  // Versions 4 (2013) and 5 (2016) have the same pages: a 2007 base so marked reads the same.
  const auto original = testsupport::fileByteVector(ace("testV2007.accdb"));
  const size_t rows = read(ace("testV2007.accdb"), "Table1").rows.size();
  for (uint8_t v : {4, 5}) {
    auto bytes = original;
    bytes[0x14] = v;
    auto db = jet::Database::openBytes("v.accdb", bytes);
    EXPECT_EQ(db->readAll(*db->table("Table1")).size(), rows);
    EXPECT_EQ(db->formatName(), v == 4 ? "ACE (Access 2013)" : "ACE (Access 2016)");
  }
}

// Multi-value and attachment fields show their values joined by "; ", in the hidden table's
// order; the version history of the append-only memo is no column of the rows.
TEST(ReaderAce, ComplexColumnsShowTheirValues) {
  const Table t = read(ace("complexDataTestV2007.accdb"), "Table1");
  EXPECT_EQ(t.columns, (std::vector<std::string>{"id", "memo-data", "append-memo-data", "multi-value-data", "attach-data"}));
  ASSERT_EQ(t.rows.size(), 4u);
  const char* expected[4][4] = {
      {"row1", "<null>", "<null>", "<null>"},
      {"row2", "row2-memo", "value1; value4", "test_data.txt; test_data2.txt"},
      {"row3", "row3-memo-again", "value1; value2; value3; value4", "<null>"},
      {"row4", "row4-memo", "<null>", "test_data2.txt"},
  };
  for (size_t r = 0; r < 4; ++r) {
    EXPECT_EQ(t.text(r, "id"), expected[r][0]);
    EXPECT_EQ(t.text(r, "append-memo-data"), expected[r][1]);
    EXPECT_EQ(t.text(r, "multi-value-data"), expected[r][2]);
    EXPECT_EQ(t.text(r, "attach-data"), expected[r][3]);
  }
  auto schema = testsupport::run(testsupport::shellQuote(testsupport::quillonMdb().string()) + " schema " +
                                 testsupport::shellQuote(ace("complexDataTestV2007.accdb")));
  ASSERT_EQ(schema.status, 0) << schema.err;
  EXPECT_NE(schema.out.find("column multi-value-data Complex size=4 fixed autonumber multivalue values=f_"),
            std::string::npos);
  EXPECT_NE(schema.out.find("column attach-data Complex size=4 fixed autonumber attachment values=f_"), std::string::npos);
  EXPECT_NE(schema.out.find("column VersionHistory_F5F8918F-0A3F-4DA9-AE71-184EE5012880 Complex versionhistory"),
            std::string::npos);
}

// Every multi-value and attachment column of the corpus against mdb-export's reading of the
// same bytes: the key mdb-export prints for the row, looked up in mdb-export's export of the
// hidden table (Access names its key column "_<column>"; the values are in "Value", the file
// names in "FileName").
TEST(ReaderAce, ComplexColumnsAgreeWithTheHiddenTablesAsMdbExportReadsThem) {
  const std::string tool = testsupport::shellQuote(testsupport::quillonMdb().string());
  size_t checked = 0;
  for (const auto& file : testsupport::corpusFiles()) {
    if (file.extension() != ".accdb") continue;
    const std::string path = file.string();
    const auto schema = testsupport::run(tool + " schema " + testsupport::shellQuote(path));
    std::istringstream in(schema.out);
    std::string line, table;
    while (std::getline(in, line)) {
      if (line.rfind("table ", 0) == 0) table = line.substr(6, line.find(" flags=") - 6);
      const bool multi = line.find(" multivalue values=") != std::string::npos;
      if (!multi && line.find(" attachment values=") == std::string::npos) continue;
      SCOPED_TRACE(file.filename().string() + " " + table + ": " + line);
      const std::string column = line.substr(9, line.find(" Complex size=") - 9);
      const std::string flat = line.substr(line.find(" values=") + 8);
      const auto keys = csvLines(testsupport::runMdbTool("mdb-export", {testsupport::toolArg(path), table}).out);
      const auto values = csvLines(testsupport::runMdbTool("mdb-export", {"-b", "strip", testsupport::toolArg(path), flat}).out);
      const auto ours = csvLines(testsupport::run(tool + " export " + testsupport::shellQuote(path) + " " +
                                                  testsupport::shellQuote(table)).out);
      ASSERT_FALSE(keys.empty());
      ASSERT_FALSE(values.empty());
      const auto at = [](const std::vector<std::string>& header, const std::string& name) {
        return size_t(std::find(header.begin(), header.end(), name) - header.begin());
      };
      const size_t keyAt = at(values[0], "_" + column), valueAt = at(values[0], multi ? "Value" : "FileName");
      ASSERT_LT(keyAt, values[0].size());
      ASSERT_LT(valueAt, values[0].size());
      std::map<std::string, std::string> joined;
      for (size_t r = 1; r < values.size(); ++r) {
        std::string& j = joined[values[r][keyAt]];
        j += (j.empty() ? "" : "; ") + values[r][valueAt];
      }
      ASSERT_EQ(keys.size(), ours.size());
      const size_t theirs = at(keys[0], column), mine = at(ours[0], column);
      for (size_t r = 1; r < keys.size(); ++r, ++checked) EXPECT_EQ(ours[r][mine], joined[keys[r][theirs]]) << "row " << r;
    }
  }
  EXPECT_GE(checked, 4u);
}

// Calculated columns (Access 2010+) hold their last result: it agrees with the columns it was
// computed from, which mdb-export reads as we do.
TEST(ReaderAce, CalculatedColumnsHoldTheirResults) {
  const Table t = read(ace("calcFieldTestV2010.accdb"), "Table1");
  ASSERT_EQ(t.rows.size(), 4u);
  for (size_t r = 0; r < t.rows.size(); ++r) {
    SCOPED_TRACE(r);
    const std::string lastFirst = t.text(r, "LastName") + ", " + t.text(r, "FirstName");
    EXPECT_EQ(t.text(r, "LastFirst"), lastFirst);
    EXPECT_EQ(t.text(r, "LastFirstLen"), std::to_string(jet::utf8ToUtf16(lastFirst).size()));
    EXPECT_EQ(t.text(r, "AllNames"), lastFirst + "=" + lastFirst);
    EXPECT_EQ(t.text(r, "SalaryTest"), t.text(r, "Salary"));
    EXPECT_EQ(t.text(r, "DecimalTest"), t.text(r, "Popularity"));
    const double salary = number(t.value(r, "Salary"));
    EXPECT_NEAR(number(t.value(r, "MonthlySalary")), salary / 12, 1e-4);
    EXPECT_NEAR(number(t.value(r, "WeeklySalary")), salary / 52, 1e-9);
    EXPECT_TRUE(std::holds_alternative<bool>(t.value(r, "BoolTest")));
  }
  // The extended-date base computes a plain date from its plain date; a Null gives a Null.
  const Table d = read(ace("extDateTestV2019.accdb"), "Table1");
  for (size_t r = 0; r < d.rows.size(); ++r) EXPECT_EQ(d.text(r, "DateNormalCalc"), d.text(r, "DateNormal")) << r;
}

// Access 2019's extended date keeps 100 ns units; the base holds each one's text as Access
// showed it (DateExtStr, "M/D/YYYY h:mm:ss.fffffff AM"), to compare with.
TEST(ReaderAce, ExtendedDatesToTheHundredNanosecond) {
  const std::string tool = testsupport::shellQuote(testsupport::quillonMdb().string());
  const auto rows = csvLines(testsupport::run(tool + " export " + testsupport::shellQuote(ace("extDateTestV2019.accdb")) +
                                              " Table1").out);
  ASSERT_EQ(rows.size(), 10u);
  ASSERT_EQ(rows[0][2], "DateExt");
  ASSERT_EQ(rows[0][4], "DateExtStr");
  size_t compared = 0;
  for (size_t r = 1; r < rows.size(); ++r) {
    const std::string& shown = rows[r][4];
    if (shown.empty()) {
      EXPECT_EQ(rows[r][2], "");
      continue;
    }
    unsigned m = 0, d = 0, y = 0, h = 0, mi = 0, s = 0;
    char frac[8] = "0000000", ampm[3] = "AM";
    const int n = std::sscanf(shown.c_str(), "%u/%u/%u %u:%u:%u.%7[0-9] %2s", &m, &d, &y, &h, &mi, &s, frac, ampm);
    ASSERT_TRUE(n == 3 || n == 8) << shown;
    if (n == 8) h = h % 12 + (std::string(ampm) == "PM" ? 12 : 0);
    char expected[40];
    std::snprintf(expected, sizeof expected, "%04u-%02u-%02u %02u:%02u:%02u.%s", y, m, d, h, mi, s, frac);
    EXPECT_EQ(rows[r][2], expected) << shown;
    ++compared;
  }
  EXPECT_EQ(compared, 8u);
  const Table t = read(ace("extDateTestV2019.accdb"), "Table1");
  EXPECT_EQ(t.text(5, "DateExt"), "14/06/2021 22:45:12,3456789");
  EXPECT_EQ(t.text(0, "DateExt"), "17/06/2020");
}

// A database password of Access 2007 and later encrypts the whole file (Office encryption):
// the header's database key is then non-zero and the encryption's description follows at
// 0x299. The fixture: testV2007.accdb with a key set under the header's mask and the start of
// an agile (4.4) description, as such a file's first page has them; its other pages are left
// as they were, so a reader that missed the marks would show rows instead of refusing.
TEST(ReaderAce, PasswordProtectedBasesAreRefusedClearly) {
  testsupport::TempDir tmp;
  auto bytes = testsupport::fileByteVector(ace("testV2007.accdb"));
  bytes[0x3E] ^= 0x5A;  // under the mask: the database key becomes non-zero
  const uint8_t agile[] = {0x08, 0x00, 0x04, 0x00, 0x04, 0x00, 0x40, 0x00, 0x00, 0x00};
  std::copy(std::begin(agile), std::end(agile), bytes.begin() + 0x299);
  const fs::path file = tmp.path() / "secret.accdb";
  testsupport::writeFileBytes(file, bytes);
  try {
    jet::Database::open(file.string());
    FAIL() << "opened";
  } catch (const jet::Error& e) {
    EXPECT_EQ(e.number(), jet::kNotValidPassword);
    EXPECT_STREQ(e.what(),
                 "La base « secret.accdb » est protégée par un mot de passe d'Access 2007 ou plus récent, que Quillon ne "
                 "lit pas.");
  }
  const auto out = testsupport::run(testsupport::shellQuote(testsupport::quillonMdb().string()) + " export " +
                                    testsupport::shellQuote(file.string()) + " Table1");
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.out, "");
  EXPECT_NE(out.err.find("erreur 3031"), std::string::npos) << out.err;
}

// Writing is refused before anything happens: no lock file, the base unchanged.
TEST(ReaderAce, WritesAreRefusedBeforeAnything) {
  testsupport::TempDir tmp;
  const fs::path copy = tmp.copy(ace("testV2007.accdb"));
  const auto before = testsupport::fileByteVector(copy);
  try {
    jet::WriteSession::open(copy.string());
    FAIL() << "opened for writing";
  } catch (const jet::Error& e) {
    EXPECT_EQ(e.number(), jet::kReadOnlyBase);
    EXPECT_NE(std::string(e.what()).find("Quillon écrit seulement dans les bases Access 97 et 2000–2003"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(testsupport::fileByteVector(copy), before);
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path())) ++files;
  EXPECT_EQ(files, 1u);
}

}  // namespace
