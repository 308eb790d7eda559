// quillon-mdb export's text forms, exactly: dates, Currency, GUIDs, quoting, code-page holes.
#include <gtest/gtest.h>

#include "support/test_paths.h"

namespace {

std::string exportTable(const std::string& file, const std::string& table) {
  auto r = testsupport::run(testsupport::shellQuote(testsupport::quillonMdb().string()) +
                            " export " + testsupport::shellQuote(testsupport::corpusFile(file).string()) + " " +
                            testsupport::shellQuote(table));
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

TEST(ReaderCsv, ExactTextForms) {
  const struct {
    const char* file;
    const char* table;
    const char* expected;  // a fragment of the output
  } cases[] = {
      // Header, Currency without trailing zeros, dates, booleans as 1/0.
      {"jet4/testV2000.mdb", "Table1",
       "A,B,C,D,E,F,G,H,I\nabcdefg,hijklmnop,2,222,333333333,444.555,1974-09-21 00:00:00,3.5,1\n"},
      {"jet3/testV1997.mdb", "Table1", "a,b,0,0,0,0,1981-12-12 00:00:00,0,0\n"},
      // Before 1899-12-30 the days count back and the time of day forward.
      {"jet3/testIndexCodesV1997.mdb", "Table6", "1899-09-27 10:19:15"},
      {"jet3/testIndexCodesV1997.mdb", "Table13", "{8E39276A-BCA8-4AC4-891E-49911D8438DD}"},
      // A line break or a quote makes the field quoted, quotes doubled.
      {"jet3/testIndexCodesV1997.mdb", "Table15", "42,\"a\na\"\n"},
      {"jet4/testUnicodeCompV2003.mdb", "Table", " !\"\"#$%&'()*+,-./0123"},
      // Byte 0x81 has no character in code page 1252: kept as U+0081, as Windows reads it.
      {"jet3/testIndexCodesV1997.mdb", "Table14", "a\xC2\x81" "a"},
      // Jet 4 Decimal and a fixed-width text column.
      {"jet4/fixedNumericTestV2000.mdb", "test", "some data,1,0,0,4,-1,1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.table);
    std::string out = exportTable(c.file, c.table);
    EXPECT_NE(out.find(c.expected), std::string::npos) << out.substr(0, 400);
  }
}

TEST(ReaderCsv, ErrorsCarryTheJetNumber) {
  const std::string tool = testsupport::shellQuote(testsupport::quillonMdb().string());
  auto missing = testsupport::run(tool + " export /nonexistent-folder/x.mdb T");
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.err.find("3044"), std::string::npos) << missing.err;
  auto table = testsupport::run(tool + " export " +
                                testsupport::shellQuote(testsupport::corpusFile("jet4/testV2000.mdb").string()) +
                                " NoSuchTable");
  EXPECT_NE(table.status, 0);
  EXPECT_NE(table.err.find("3078"), std::string::npos) << table.err;
  EXPECT_TRUE(table.out.empty());
  auto tables = testsupport::run(tool + " tables " +
                                 testsupport::shellQuote(testsupport::corpusFile("jet4/testV2000.mdb").string()));
  EXPECT_EQ(tables.out, "Table1\nTable2\nTable3\nTable4\n");
}

}  // namespace
