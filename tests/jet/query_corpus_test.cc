// The SELECT subset on Access-made bases: ORDER BY against the order of Access's own text
// indexes, and the command-line query against the export.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "jet/db/database.h"
#include "jet/index/text_key.h"
#include "jet/query/query.h"
#include "jet/util/error.h"
#include "jet/util/text.h"
#include "jet/util/vb_text.h"
#include "support/test_paths.h"

namespace jet {
namespace {

std::string hex(std::string_view bytes) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

// A value as the golden file writes it: Jet 3 code-page bytes, Jet 4 UTF-16LE, "-" for Null.
std::string goldenForm(const Value& v, Version version) {
  if (isNull(v)) return "-";
  const std::string& s = std::get<std::string>(v);
  if (version == Version::Jet3) return hex(utf8ToCp1252(s));
  std::string le;
  for (char16_t u : utf8ToUtf16(s)) {
    le += static_cast<char>(u & 0xFF);
    le += static_cast<char>(u >> 8);
  }
  return hex(le);
}

struct GoldenEntry {
  std::string value, key;
};

// Text indexes Access wrote, entry by entry in index order, per base/table/index.
std::map<std::tuple<std::string, std::string, std::string>, std::vector<GoldenEntry>> readGolden() {
  std::ifstream in(testsupport::dataDir() / "golden" / "text-index-keys.tsv");
  std::map<std::tuple<std::string, std::string, std::string>, std::vector<std::pair<int, GoldenEntry>>> byIndex;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, '\t');) f.push_back(cell);
    if (f.size() < 9 || f[4].find(',') != std::string::npos) continue;  // one-column indexes only
    byIndex[{f[0], f[2], f[3]}].push_back({std::stoi(f[5]), GoldenEntry{f[7], f[8]}});
  }
  std::map<std::tuple<std::string, std::string, std::string>, std::vector<GoldenEntry>> out;
  for (auto& [k, entries] : byIndex) {
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& e : entries) out[k].push_back(std::move(e.second));
  }
  return out;
}

// ORDER BY on a text field gives the order of Access's own index on that field: the same
// values in the same order, where values that Access keys alike may come in either order.
TEST(QueryCorpus, OrderByFollowsAccessTextIndexes) {
  int compared = 0;
  for (const auto& [where, golden] : readGolden()) {
    const auto& [file, tableName, indexName] = where;
    SCOPED_TRACE(file + " " + tableName + " " + indexName);
    auto db = Database::open((testsupport::dataDir() / "corpus" / file).string());
    auto table = db->table(tableName);
    const IndexDef* index = nullptr;
    for (const auto& ix : table->indexes)
      if (ix.name == indexName) index = &ix;
    ASSERT_NE(index, nullptr);
    const RealIndex& real = table->realIndexes.at(index->realIndex);
    ASSERT_EQ(real.columns.size(), 1u);
    std::string column;
    for (const auto& c : table->columns)
      if (c.number == real.columns[0].columnNumber) column = c.name;
    const ResultSet rs = execute(*db, "SELECT * FROM [" + tableName + "] ORDER BY [" + column + "]" +
                                          (real.columns[0].ascending ? "" : " DESC"));
    if (rs.rows.size() != golden.size()) continue;  // an index that leaves Nulls out
    const int col = table->findColumn(column);
    size_t i = 0;
    while (i < golden.size()) {
      size_t j = i;
      while (j < golden.size() && golden[j].key == golden[i].key) ++j;
      std::vector<std::string> want, got;
      for (size_t k = i; k < j; ++k) {
        want.push_back(golden[k].value);
        got.push_back(goldenForm(rs.rows[k][static_cast<size_t>(col)], db->version()));
      }
      std::sort(want.begin(), want.end());
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, want) << "at position " << i;
      i = j;
    }
    ++compared;
  }
  EXPECT_GE(compared, 30);
}

// Statements on real tables, checked against what mdb-export reads of the same rows.
TEST(QueryCorpus, CommandLineQueryMatchesExport) {
  const auto tool = testsupport::quillonMdb();
  ASSERT_TRUE(std::filesystem::exists(tool));
  const std::string q = testsupport::shellQuote(tool.string());
  for (const auto& base : testsupport::corpusFiles()) {
    SCOPED_TRACE(base.string());
    const std::string b = testsupport::shellQuote(base.string());
    auto tables = testsupport::run(q + " tables " + b);
    ASSERT_EQ(tables.status, 0) << tables.err;
    std::stringstream names(tables.out);
    for (std::string t; std::getline(names, t);) {
      auto exported = testsupport::run(q + " export " + b + " " + testsupport::shellQuote(t));
      ASSERT_EQ(exported.status, 0) << t << ": " << exported.err;
      auto queried = testsupport::run(q + " query " + b + " " +
                                      testsupport::shellQuote("select * from [" + t + "]"));
      ASSERT_EQ(queried.status, 0) << t << ": " << queried.err;
      EXPECT_EQ(queried.out, exported.out) << t;
    }
  }
  // Errors go to standard error with Jet's number, and the status says so.
  const std::string b = testsupport::shellQuote(testsupport::corpusFile("jet3/testV1997.mdb").string());
  auto bad = testsupport::run(q + " query " + b + " " + testsupport::shellQuote("SELECT * FROM Table1 WHERE nope='1'"));
  EXPECT_NE(bad.status, 0);
  EXPECT_TRUE(bad.out.empty());
  EXPECT_NE(bad.err.find("3061"), std::string::npos) << bad.err;
}

// A table of cases on a real table, each compared with the rows mdb-export reads filtered by
// the same rule written out in the test.
TEST(QueryCorpus, ConditionsOnARealTable) {
  auto db = Database::open(testsupport::corpusFile("jet3/testIndexCodesV1997.mdb").string());
  auto all = db->readAll(*db->table("Table1"));
  auto count = [&](const std::string& sql) { return execute(*db, sql).rows.size(); };
  auto countIf = [&](auto pred) {
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), pred));
  };
  auto data = [](const Row& r) -> const std::string* { return std::get_if<std::string>(&r[1]); };

  EXPECT_EQ(count("SELECT * FROM Table1"), all.size());
  EXPECT_EQ(count("SELECT * FROM TABLE1 WHERE name like 'ROW1*'"), countIf([](const Row& r) {
              return std::get<std::string>(r[0]).rfind("row1", 0) == 0;
            }));
  EXPECT_EQ(count("SELECT * FROM Table1 WHERE name='ROW10'"), 1u);
  EXPECT_EQ(count("SELECT * FROM Table1 WHERE data like '*'"), countIf([&](const Row& r) { return data(r) != nullptr; }));
  // Null is neither equal nor different.
  EXPECT_EQ(count("SELECT * FROM Table1 WHERE data='AA' OR data<>'AA'"),
            countIf([&](const Row& r) { return data(r) != nullptr; }));
  EXPECT_EQ(count("SELECT * FROM Table1 WHERE data='aa'"), countIf([&](const Row& r) {
              return data(r) && (*data(r) == "AA" || *data(r) == "aa" || *data(r) == "Aa" || *data(r) == "aA");
            }));
  EXPECT_THROW(count("SELECT * FROM Table1 WHERE [no such field]='1'"), Error);
}

}  // namespace
}  // namespace jet
