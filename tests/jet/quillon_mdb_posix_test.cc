// quillon-mdb under what a POSIX system can do to it: a file-size limit, and the leftovers of a
// run killed before its renames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "jet/write/create.h"
#include "safety_support.h"
#include "support/test_paths.h"

namespace {

using namespace safetytest;

std::string quoted(const fs::path& p) { return testsupport::shellQuote(p.string()); }

// Finding 4: under a file-size limit, import fails with its reason, the base as it was and no
// lock file left; before, SIGXFSZ killed it and left a 0-byte lock file.
TEST(QuillonMdb, AnImportUnderAFileSizeLimitSaysWhyAndLeavesNothing) {
  testsupport::TempDir dir;
  const fs::path base = dir.path() / "eleves.mdb";
  createDatabase(base.string(), Version::Jet4, {pupils()});
  const std::string before = fileBytes(base);
  const fs::path csv = dir.path() / "eleves.csv";
  std::ofstream(csv, std::ios::binary) << "id;nom\r\n1000;Zoé\r\n";
  // The limit holds for the tool alone: what it says goes through a pipe, not into a file.
  const auto out = testsupport::run("(ulimit -f 0; " + quoted(testsupport::quillonMdb()) + " import " + quoted(base) + " " +
                                    testsupport::shellQuote("élèves") + " " + quoted(csv) + "; echo \"fin $?\") 2>&1 | cat");
  EXPECT_NE(out.out.find("taille de fichier maximale atteinte"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("fin 1"), std::string::npos) << out.out;
  EXPECT_TRUE(fileBytes(base) == before);
  EXPECT_FALSE(fs::exists(dir.path() / "eleves.ldb"));
}

// Finding 2: the temporary files a killed sample run left beside its extracts go at the next run.
TEST(QuillonMdb, ASampleRunRemovesWhatAKilledOneLeft) {
  testsupport::TempDir dir;
  const auto first = testsupport::run(quoted(testsupport::quillonMdb()) + " sample " + quoted(dir.path()) + " --pupils 3");
  ASSERT_EQ(first.status, 0) << first.err;
  const fs::path leftover = dir.path() / "BE1D" / ".extraction_eleves.csv.quillon-tmp-4242";
  const fs::path titles = dir.path() / "LISEBEL2" / ".titres.txt.quillon-tmp-17";
  std::ofstream(leftover) << "à moitié";
  std::ofstream(titles) << "à moitié";
  const auto second = testsupport::run(quoted(testsupport::quillonMdb()) + " sample " + quoted(dir.path()) + " --pupils 3");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_FALSE(fs::exists(titles));
}

}  // namespace
