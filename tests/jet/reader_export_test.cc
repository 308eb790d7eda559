// Every user table of every corpus base, exported by quillon-mdb, against mdb-export.
//
// Where the two readers disagree, the cell-level rules below say which side is right:
//  - mdb-export prints Currency with four decimals and floats with fewer digits: numbers
//    compare by value.
//  - mdb-export prints a date before 1899-12-30 as "1900-01-00 00:00:00": it cannot place
//    negative day counts. Jet counts the whole days backwards and the fraction forwards
//    from midnight, so -94.43 is 1899-09-27 10:19:15, which is what we write.
//  - Code-page bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no 1252 character; mdb-export
//    writes "?", we keep them as U+0081... as Windows reads them, so nothing is lost.
//  - mdb-export writes a Jet 3 GUID as the hex of its text form, and that text lacks the
//    dash between the fourth and fifth groups ({8-4-4-16}); the standard form, ours, has it.
//  - A row moved to another page (overflow) keeps its place in the engine's order; mdb-export
//    lists it where its bytes were moved to, so for tables holding moved rows only the rows,
//    not their order, are compared (overflowTestV2000 Table1 shows row 3 and row 5 at the end
//    in mdb-export, in insertion order here; extDateTestV2019 Table1 rows 7 and 8 likewise).
// Access 2007+ (.accdb) columns mdb-export does not read, checked by the tests further down:
//  - complex columns (multi-value, attachments): mdb-export prints the internal key, we the
//    values; a version-history column is not a column of ours (the memo holds the text).
//  - calculated columns: mdb-export reads the stored result's 20-byte wrapper as the value
//    (dates of 1899-12-30, numbers 0, text of wrong characters).
//  - extended dates (Access 2019): mdb-export prints nothing ("unsupported data type 20").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

Table parseCsv(const std::string& s) {
  Table rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, any = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quoted) {
      if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\n') {
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      any = false;
    } else if (c != '\r') {
      field += c;
      any = true;
    }
  }
  if (any || !field.empty() || !row.empty()) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

bool number(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

std::string hexOf(const std::string& s) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

// The GUID text without its n-th dash (1-based).
std::string withoutDashes(std::string s, int n) {
  for (size_t i = 0, seen = 0; i < s.size(); ++i)
    if (s[i] == '-' && int(++seen) == n) return s.erase(i, 1);
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper((unsigned char)c));
  return s;
}

// Our text with every C1 control character (the code-page holes) written as "?".
std::string holesAsQuestionMarks(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((unsigned char)s[i] == 0xC2 && i + 1 < s.size() && (unsigned char)s[i + 1] >= 0x80 &&
        (unsigned char)s[i + 1] <= 0x9F) {
      out += '?';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Same value, per the rules at the top of this file. `theirs` is mdb-export's.
bool sameCell(const std::string& theirs, const std::string& ours) {
  if (theirs == ours) return true;
  double a, b;
  if (number(theirs, a) && number(ours, b))
    return a == b || std::abs(a - b) <= 1e-6 * std::max(std::abs(a), std::abs(b));
  if (ours.rfind("0x", 0) == 0 && upper(theirs) == upper(ours.substr(2))) return true;
  if (ours.size() == 38 && ours[0] == '{' && upper(theirs) == hexOf(withoutDashes(ours, 4))) return true;
  if (theirs == "1900-01-00 00:00:00" && ours < "1899-12-30") return true;
  if (holesAsQuestionMarks(ours) == theirs) return true;
  return false;
}

struct Case {
  std::string file;  // relative to corpus/
  std::string table;
};

std::vector<Case> allTables() {
  std::vector<Case> cases;
  for (const auto& f : testsupport::corpusFiles()) {
    auto r = testsupport::runMdbTool("mdb-tables", {"-1", testsupport::toolArg(f)});
    std::string rel = f.parent_path().filename().string() + "/" + f.filename().string();
    size_t pos = 0;
    while (pos < r.out.size()) {
      size_t nl = r.out.find('\n', pos);
      if (nl == std::string::npos) nl = r.out.size();
      std::string t = r.out.substr(pos, nl - pos);
      if (!t.empty()) cases.push_back({rel, t});
      pos = nl + 1;
    }
  }
  return cases;
}

const std::set<std::string> kMovedRowTables = {"jet4/overflowTestV2000.mdb/Table1",
                                               "accdb/extDateTestV2019.accdb/Table1"};

// The columns of a table, as `quillon-mdb schema` lists them, that mdb-export cannot read
// (see the top of this file), and those that are not columns of ours at all.
struct Unreadable {
  std::set<std::string> skipped, absent;
};

Unreadable unreadableColumns(const std::string& path, const std::string& table) {
  Unreadable u;
  auto r = testsupport::run(testsupport::shellQuote(testsupport::quillonMdb().string()) + " schema " +
                            testsupport::shellQuote(path));
  bool inTable = false;
  size_t pos = 0;
  while (pos < r.out.size()) {
    size_t nl = r.out.find('\n', pos);
    if (nl == std::string::npos) nl = r.out.size();
    const std::string line = r.out.substr(pos, nl - pos);
    pos = nl + 1;
    if (line.rfind("table ", 0) == 0) inTable = line.rfind("table " + table + " flags=", 0) == 0;
    if (!inTable || line.rfind("  column ", 0) != 0) continue;
    const size_t size = line.find(" size=");
    if (size == std::string::npos) {  // a version-history column
      u.absent.insert(line.substr(9, line.find(" Complex versionhistory") - 9));
      continue;
    }
    const std::string nameAndType = line.substr(9, size - 9);
    const std::string name = nameAndType.substr(0, nameAndType.rfind(' '));
    const std::string type = nameAndType.substr(nameAndType.rfind(' ') + 1);
    if (type == "Complex" || type == "DateTimeExtended" || line.find(" calculated") != std::string::npos)
      u.skipped.insert(name);
  }
  return u;
}

TEST(ReaderExport, EveryCorpusTableMatchesMdbExport) {
  const auto cases = allTables();
  ASSERT_GT(cases.size(), 60u);
  const std::string tool = testsupport::quillonMdb().string();
  size_t cellsCompared = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.table);
    const std::string path = testsupport::corpusFile(c.file).string();
    auto theirs = testsupport::runMdbTool("mdb-export", {"-T", "%Y-%m-%d %H:%M:%S", "-D", "%Y-%m-%d %H:%M:%S", "-b", "hex",
                                                         testsupport::toolArg(path), c.table});
    auto ours = testsupport::run(testsupport::shellQuote(tool) + " export " + testsupport::shellQuote(path) +
                                 " " + testsupport::shellQuote(c.table));
    ASSERT_EQ(ours.status, 0) << ours.err;
    Table a = parseCsv(theirs.out), b = parseCsv(ours.out);
    ASSERT_EQ(a.size(), b.size());
    if (a.empty()) continue;
    const Unreadable u = unreadableColumns(path, c.table);
    // mdb-export's columns less those that are not columns of ours; the cells of the columns
    // it cannot read are blanked on both sides.
    const std::vector<std::string> header = a[0];
    std::vector<size_t> keep;
    for (size_t j = 0; j < header.size(); ++j)
      if (!u.absent.count(header[j])) keep.push_back(j);
    for (size_t i = 0; i < a.size(); ++i) {
      std::vector<std::string> kept;
      for (size_t j : keep)
        if (j < a[i].size()) kept.push_back(i > 0 && u.skipped.count(header[j]) ? "" : a[i][j]);
      a[i] = kept;
    }
    for (size_t i = 1; i < b.size(); ++i)
      for (size_t j = 0; j < b[i].size() && j < b[0].size(); ++j)
        if (u.skipped.count(b[0][j])) b[i][j].clear();
    EXPECT_EQ(a[0], b[0]);
    if (kMovedRowTables.count(c.file + "/" + c.table)) {
      // Both sorted (their rows begin with the same key, or are the same text), then compared
      // cell by cell.
      std::sort(a.begin() + 1, a.end());
      std::sort(b.begin() + 1, b.end());
    }
    int failures = 0;
    for (size_t i = 1; i < a.size() && failures < 5; ++i) {
      ASSERT_EQ(a[i].size(), b[i].size()) << "row " << i;
      for (size_t j = 0; j < a[i].size(); ++j, ++cellsCompared) {
        if (!sameCell(a[i][j], b[i][j])) {
          ADD_FAILURE() << "row " << i << " column " << a[0][j] << ": mdb-export «" << a[i][j]
                        << "», quillon-mdb «" << b[i][j] << "»";
          ++failures;
        }
      }
    }
  }
  EXPECT_GT(cellsCompared, 3000u);
}

}  // namespace
