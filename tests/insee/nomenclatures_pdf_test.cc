// The nomenclature document that the build lays out beside the program.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/test_paths.h"

namespace {

TEST(NomenclaturesPdf, IsAPdfThatListsTheCodesTheCodingWrites) {
  const auto pdf = testsupport::binDir() / "nomenclatures.pdf";
  std::ifstream in(pdf, std::ios::binary);
  ASSERT_TRUE(in) << pdf << " is not installed";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  // rfind starting at position 0 can only match at offset 0, so this is a prefix test for the PDF
  // header.
  EXPECT_EQ(data.rfind("%PDF-1.", 0), 0u);
  // The end marker is searched only in the last 64 bytes, or the whole file when it is shorter, so
  // a document cut before its trailer fails.
  EXPECT_NE(data.find("%%EOF", data.size() > 64 ? data.size() - 64 : 0), std::string::npos)
      << "the document is cut short";

  ASSERT_TRUE(testsupport::haveCommand("pdftotext")) << "pdftotext is not installed (Debian poppler-utils)";
  // The text goes to standard output ("-") encoded as UTF-8, so accented entries such as "Féminin"
  // compare against the UTF-8 literals below.
  const auto text = testsupport::run("pdftotext -enc UTF-8 " +
                                     testsupport::shellQuote(pdf.string()) + " -");
  ASSERT_EQ(text.status, 0) << text.err;
  for (const char* shown :
       {"Nomenclatures et codes", "codeSexe", "Masculin", "Féminin", "codeCivilite",
        "Mademoiselle", "codeLienParente", "autoriteParentale", "99100", "025527", "02A004",
        "aaaa-mm-jj", "TPS", "CM2", "anneeScolaire", "codeEtablissement"})
    EXPECT_NE(text.out.find(shown), std::string::npos) << shown;
}

}  // namespace
