// The INSEE reference files as the build installs them beside the program: the form of every
// line, and the codes of known communes found the way the coding finds them (the last line of
// a name wins; département and number each padded to three characters).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace {

std::string readBytes(const std::string& name) {
  std::ifstream in(testsupport::binDir() / name, std::ios::binary);
  EXPECT_TRUE(in) << name << " is not installed in " << testsupport::binDir();
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lines of a Windows text file: every line ends with CR LF, and no CR or LF stands alone.
std::vector<std::string> windowsLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the last line has no CR LF";
      break;
    }
    std::string line = text.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line break in " << line;
    lines.push_back(std::move(line));
    start = end + 2;
  }
  return lines;
}

std::string pad3(const std::string& part) {
  return part.size() >= 3 ? part : std::string(3 - part.size(), '0') + part;
}

// Name -> CommuneCode, the last line of a name giving its code.
std::map<std::string, std::string> communeCodes(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> codes;
  for (const std::string& line : lines) {
    const size_t a = line.find(';');
    const size_t b = line.find(';', a + 1);
    codes[line.substr(0, a)] = pad3(line.substr(a + 1, b - a - 1)) + pad3(line.substr(b + 1));
  }
  return codes;
}

class InseeCommunes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { lines_ = windowsLines(readBytes("INSEE_COMMUNES.txt")); }
  static std::vector<std::string> lines_;
};
std::vector<std::string> InseeCommunes::lines_;

TEST_F(InseeCommunes, EveryLineIsOneItemOfNameDepartementAndNumber) {
  // About 35,000 communes of today, their names without article, and the communes merged away.
  EXPECT_GT(lines_.size(), 38000u);
  EXPECT_LT(lines_.size(), 46000u);
  // A plain upper-case name (no blank, comma or quote, so that the line is read as one item),
  // a département as INSEE writes it, and the rest of the five-character code.
  const std::regex form(
      "[A-Z0-9][A-Z0-9'()-]*;"
      "((0[1-9]|[1-8][0-9]|9[0-5]|2A|2B);[0-9]{3}|(97[1-8]|98[4-9]);[0-9]{2})");
  std::set<std::string> seen;
  std::string previousName;
  for (const std::string& line : lines_) {
    ASSERT_TRUE(std::regex_match(line, form)) << line;
    EXPECT_TRUE(seen.insert(line).second) << "twice: " << line;
    // The lines of one name stand together, so that their order decides which one codes.
    const std::string name = line.substr(0, line.find(';'));
    EXPECT_LE(previousName, name) << line;
    previousName = name;
  }
}

TEST_F(InseeCommunes, KnownCommunesGetTheirCodes) {
  const std::map<std::string, std::string> codes = communeCodes(lines_);
  const struct {
    const char* name;  // as the coding looks it up: trimmed, spaces made "-"
    const char* code;  // "" when no line matches
  } cases[] = {
      {"SAINT-VIT", "025527"},
      {"BESANCON", "025056"},
      {"DOLE", "039198"},
      {"AJACCIO", "02A004"},
      {"BASTIA", "02B033"},
      {"LE-HAVRE", "076351"},  // with and without its article
      {"HAVRE", "076351"},
      {"L'HAY-LES-ROSES", "094038"},
      {"HAY-LES-ROSES", "094038"},
      {"OEUF-EN-TERNOIS", "062633"},  // Œuf-en-Ternois
      {"PARIS", "075056"},
      {"PARIS-1ER-ARRONDISSEMENT", "075101"},
      {"MARSEILLE", "013055"},
      {"LES-ABYMES", "971001"},  // overseas: a three-character département
      {"CAYENNE", "973002"},
      {"MAMOUDZOU", "976011"},
      {"NOUMEA", "988018"},
      {"SAINT-DENIS", "974011"},  // several communes: the largest, in La Réunion
      // A commune's own name beats the same name made by removing an article.
      {"PIN", "070410"},     // Pin (70), not one of the ten Le Pin
      {"DORAT", "063138"},   // not Le Dorat (87)
      {"FORGES", "017166"},  // the largest Forges, not Les Forges
      {"LE-DORAT", "087059"},
      {"CHERBOURG-OCTEVILLE", "050129"},  // merged into Cherbourg-en-Cotentin in 2016
      {"ANNECY-LE-VIEUX", "074011"},      // merged into Annecy in 2017
      {"SAINT-CHAMP", "001341"},          // merged in 2019, since gone from the COG
      {"ERAGNY", "095218"},               // renamed Éragny-sur-Oise
      {"ERAGNY-SUR-OISE", "095218"},
      {"ESCAUFOURT", "002285"},  // associated with a commune of another département
      {"SAINT VIT", ""},         // names are looked up exactly
      {"Besancon", ""},
  };
  for (const auto& c : cases) {
    const auto found = codes.find(c.name);
    EXPECT_EQ(found == codes.end() ? std::string() : found->second, c.code) << c.name;
  }
  int saintDenis = 0;
  for (const std::string& line : lines_) saintDenis += line.rfind("SAINT-DENIS;", 0) == 0;
  EXPECT_GE(saintDenis, 3) << "SAINT-DENIS stands for several communes";
}

TEST(InseePays, EveryLineIsOneQuotedCodeAndNameInWindows1252) {
  const std::vector<std::string> lines = windowsLines(readBytes("INSEE_PAYS.txt"));
  EXPECT_GT(lines.size(), 190u);
  EXPECT_LT(lines.size(), 260u);
  // Quoted whole, since a name may hold a comma; no quote inside.
  const std::regex form("\"99[1-6][0-9]{2} [^\"]+\"");
  std::string previous;
  for (const std::string& line : lines) {
    ASSERT_TRUE(std::regex_match(line, form)) << line;
    EXPECT_LT(previous, line) << "codes in order, each once";
    previous = line;
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "\"99100 France\"");
  const std::set<std::string> all(lines.begin(), lines.end());
  for (const char* known : {"\"99104 Su\xe8" "de\"", "\"99134 Espagne\"", "\"99350 Maroc\"",
                            "\"99352 Alg\xe9rie\"", "\"99404 \xc9tats-Unis\""})
    EXPECT_EQ(all.count(known), 1u) << known;
}

}  // namespace
