// Sets of files on every system: a rename that fails puts the earlier files back, and a set a
// crash interrupted (its intent record, backups and files as a crash leaves them) is put back
// or finished by the next tidying, the backups' second names on Windows included.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "jet/file/durable_file.h"
#include "jet/file/file_set.h"
#include "jet/file/file_system.h"
#include "jet/util/paths.h"
#include "support/test_paths.h"

namespace {

using namespace jet;
namespace fs = std::filesystem;
using testsupport::fileBytes;
using Folder = std::map<std::string, std::string>;

// Listed by the file layer: std::filesystem's listing of MinGW stops at paths past 260
// characters (scripts/test-windows runs these tests so).
Folder folderOf(const fs::path& dir) {
  Folder f;
  for (const std::string& name : namesIn(utf8Path(dir))) f[name] = fileBytes(dir / fsPath(name));
  return f;
}

void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::span<const uint8_t> bytesOf(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

const Folder kOld = {{"eleves.xml", "ancien eleves"}, {"responsables.xml", "anciens responsables"}};
const Folder kNew = {{"eleves.xml", "nouveaux eleves"}, {"responsables.xml", "nouveaux responsables"}};

void placeNew(const fs::path& dir, FaultPlan* faults) {
  Tidied tidied;
  placeFileSet({{utf8Path(dir / "eleves.xml"), bytesOf(kNew.at("eleves.xml"))},
                {utf8Path(dir / "responsables.xml"), bytesOf(kNew.at("responsables.xml"))}},
               tidied, faults);
}

TEST(FileSet, ARenameThatFailsPutsTheEarlierFilesBack) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE("rename " + std::to_string(n));
    testsupport::TempDir dir;
    for (const auto& [name, bytes] : kOld) put(dir.path() / name, bytes);
    FaultPlan faults;
    faults.failRename = n;
    faults.error = testsupport::kDiskFullError;
    try {
      placeNew(dir.path(), &faults);
      EXPECT_EQ(folderOf(dir.path()), kNew);
      if (faults.renames < n) break;  // the set went through before the rename to fail
    } catch (const FileFault& e) {
      EXPECT_EQ(e.cause(), Cause::DiskFull) << e.what();
      EXPECT_EQ(folderOf(dir.path()), kOld);
    }
    ASSERT_LT(n, 20);
  }
}

// The intent record as the placement writes it, for the state a crash leaves.
std::string recordLine(const std::string& bytes, const std::string& backup, const std::string& name) {
  uint64_t hash = 1469598103934665603ULL;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ULL;
  char head[64];
  std::snprintf(head, sizeof head, "%llu %016llx ", static_cast<unsigned long long>(bytes.size()),
                static_cast<unsigned long long>(hash));
  return head + backup + " " + name + "\n";
}

TEST(FileSet, AnInterruptedSetIsPutBackOrFinishedByTheNextTidying) {
  for (const bool allPlaced : {false, true}) {
    SCOPED_TRACE(allPlaced ? "every file placed" : "one file placed of two");
    testsupport::TempDir dir;
    const fs::path d = dir.path();
    std::string record = "QUILLON ENSEMBLE 1\n";
    for (const auto& [name, bytes] : kOld) {
      put(d / name, bytes);
      const std::string backup = "." + name + ".quillon-ancien-" + std::to_string(name.size());
      fs::create_hard_link(d / name, d / backup);  // the backup: a second name of the earlier file
      record += recordLine(kNew.at(name), backup, name);
    }
    put(d / kIntentRecord, record + "FIN\n");
    // The crash came after the first rename, or after the last.
    fs::remove(d / "eleves.xml");
    put(d / "eleves.xml", kNew.at("eleves.xml"));
    if (allPlaced) {
      fs::remove(d / "responsables.xml");
      put(d / "responsables.xml", kNew.at("responsables.xml"));
    }
    const Tidied tidied = tidyFolder(utf8Path(d));
    EXPECT_EQ(tidied.set, allPlaced ? Tidied::Set::Finished : Tidied::Set::PutBack);
    EXPECT_EQ(tidied.files, (std::vector<std::string>{"eleves.xml", "responsables.xml"}));
    EXPECT_TRUE(tidied.notPutBack.empty());
    EXPECT_EQ(folderOf(d), allPlaced ? kNew : kOld);
  }
}

}  // namespace
