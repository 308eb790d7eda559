// A set of files killed at each of its steps (as by kill -9 or a power cut), then the folder
// tidied as the next write there tidies it: the old set back or the new one whole, what was
// done said, nothing left. And the tidying removes Quillon's own leftovers only, never what a
// live writer holds, never anything else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "child_process_posix.h"
#include "jet/file/durable_file.h"
#include "jet/file/file_set.h"
#include "jet/file/lock_file.h"
#include "jet/util/error.h"
#include "support/test_paths.h"

namespace {

using namespace jet;
using namespace safetytest;
namespace fs = std::filesystem;
using testsupport::fileBytes;

using Folder = std::map<std::string, std::string>;  // name -> bytes

Folder folderOf(const fs::path& dir) {
  Folder f;
  for (const auto& e : fs::directory_iterator(dir)) f[e.path().filename().string()] = fileBytes(e.path());
  return f;
}

void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::span<const uint8_t> bytesOf(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

const std::string kNewDat(18 * 30, 'n'), kNewPar = "CM2\r\n-\r\n 0 \r\n";
const Folder kOldSet = {{"GROUPE01.dat", "ancien dat"}, {"GROUPE01.par", "ancien par"}};
const Folder kNewSet = {{"GROUPE01.dat", kNewDat}, {"GROUPE01.par", kNewPar}};

void placeGroup(const fs::path& dir, FaultPlan* plan) {
  Tidied tidied;
  placeFileSet({{(dir / "GROUPE01.dat").string(), bytesOf(kNewDat)}, {(dir / "GROUPE01.par").string(), bytesOf(kNewPar)}},
               tidied, plan);
}

// Finding 2: before, a kill between the two renames left GROUPE01.dat new and GROUPE01.par old,
// and hidden backups and temporary files that no later run removed.
TEST(FileSetDeaths, KilledAtEachStepTheNextTidyingPutsBackTheOldSetOrKeepsTheNewOne) {
  for (const bool earlier : {true, false}) {
    const Folder before = earlier ? kOldSet : Folder{};
    for (int n = 1;; ++n) {
      const std::string when = std::string(earlier ? "over an earlier set" : "first set") + ", death at step " + std::to_string(n);
      SCOPED_TRACE(when);
      testsupport::TempDir dir;
      for (const auto& [name, bytes] : before) put(dir.path() / name, bytes);
      const int exit = exitOfDeathAtStep(n, [&](FaultPlan& plan) { placeGroup(dir.path(), &plan); });
      if (exit == 0) {
        EXPECT_EQ(folderOf(dir.path()), kNewSet);
        break;  // the placement ran past its last step
      }
      ASSERT_EQ(exit, 9);
      const bool interrupted = fs::exists(dir.path() / kIntentRecord);
      const Tidied tidied = tidyFolder(dir.path().string());
      const Folder after = folderOf(dir.path());
      EXPECT_TRUE(after == before || after == kNewSet) << "a mixed set, or leftovers";
      EXPECT_TRUE(tidied.notPutBack.empty());
      if (!interrupted) {
        // Before the record nothing was renamed; after its removal every file was in place.
        EXPECT_EQ(tidied.set, Tidied::Set::None);
        continue;
      }
      // What the user is told: the files, and whether the old ones came back.
      EXPECT_EQ(tidied.files, (std::vector<std::string>{"GROUPE01.dat", "GROUPE01.par"}));
      EXPECT_EQ(tidied.set == Tidied::Set::Finished, after == kNewSet);
      if (tidied.set == Tidied::Set::PutBack) {
        EXPECT_EQ(tidied.hadEarlier, earlier);
      }
      ASSERT_LT(n, 60);
    }
  }
}

// Finding 2: one backup per file at a time, however many runs are killed in a row.
TEST(FileSetDeaths, RunsKilledInARowKeepOneBackupPerFile) {
  testsupport::TempDir dir;
  for (const auto& [name, bytes] : kOldSet) put(dir.path() / name, bytes);
  // The backups are the set's first renames: a death at the third leaves both of them.
  const auto deathAtThirdRename = [&](FaultPlan& plan) {
    int renames = 0;
    plan.atStep = [&renames](const char* what, int) {
      if (std::string(what) == "rename" && ++renames == 3) _exit(9);
    };
    placeGroup(dir.path(), &plan);
  };
  for (int run = 0; run < 3; ++run) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      FaultPlan plan;
      deathAtThirdRename(plan);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9);
    size_t backups = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
      backups += e.path().filename().string().find(".quillon-ancien-") != std::string::npos;
    EXPECT_EQ(backups, 2u) << "after run " << run;
  }
  tidyFolder(dir.path().string());
  EXPECT_EQ(folderOf(dir.path()), kOldSet);
}

// Finding 2: the tidying removes Quillon's own leftovers, and nothing a live writer holds or
// that is not its own: other names, links, files of another user, a record it did not write.
TEST(FolderTidying, OnlyQuillonsOwnLeftoversThatNobodyHoldsGo) {
  testsupport::TempDir dir;
  const fs::path d = dir.path();
  const std::vector<std::string> leftovers = {".fiche.odt.quillon-tmp-123", ".quillon-tmp-7",
                                              ".GROUPE01.dat.quillon-ancien-42", ".classe.mdb.quillon-nouvelle-9.mdb",
                                              ".classe.mdb.quillon-nouvelle-9.ldb", ".quillon-ensemble.ldb"};
  for (const auto& name : leftovers) put(d / name, "reste");
  const std::vector<std::string> kept = {"notes.txt", ".fiche.odt.quillon-tmp-", ".fiche.odt.quillon-tmp-12a",
                                         "fiche.odt.quillon-tmp-1", ".quillon-ancien-1", ".x.quillon-nouvelle-1.mdb.bak",
                                         ".prise.mdb.quillon-nouvelle-3.mdb", ".autre.odt.quillon-tmp-5"};
  for (const auto& name : kept) put(d / name, "à garder");
  fs::create_symlink(d / "notes.txt", d / ".lien.odt.quillon-tmp-8");
  fs::create_directory(d / ".dossier.quillon-tmp-9");
  ASSERT_EQ(chown((d / ".autre.odt.quillon-tmp-5").c_str(), 12345, 12345), 0);  // another user's
  put(d / kIntentRecord, "QUILLON ENSEMBLE 1\n10 0000000000000000 - notes.txt\nFIN\n");
  ASSERT_EQ(chown((d / kIntentRecord).c_str(), 12345, 12345), 0);  // a record planted by another user
  // A live writer's temporary file, and the new base of a creation whose base's lock is held.
  HeldByChild writer([&](const std::function<void()>& keep) {
    DurableFile out((d / "vivant.odt").string(), Placement::Replace, "x", "y");
    keep();
  });
  ASSERT_TRUE(writer.held());
  HeldByChild creation([&](const std::function<void()>& keep) {
    BaseLock lock((d / "prise.mdb").string(), "prise.mdb");
    keep();
  });
  ASSERT_TRUE(creation.held());

  const Tidied tidied = tidyFolder(d.string());
  EXPECT_EQ(tidied.set, Tidied::Set::None);
  EXPECT_EQ(tidied.removed, 4);  // the .ldb files go as their locks are taken and let go
  std::vector<std::string> now;
  for (const auto& e : fs::directory_iterator(d)) now.push_back(e.path().filename().string());
  for (const auto& name : leftovers) EXPECT_EQ(std::count(now.begin(), now.end(), name), 0) << name;
  for (const auto& name : kept) EXPECT_EQ(std::count(now.begin(), now.end(), name), 1) << name;
  for (const char* name : {".lien.odt.quillon-tmp-8", ".dossier.quillon-tmp-9", kIntentRecord, "prise.ldb"})
    EXPECT_EQ(std::count(now.begin(), now.end(), name), 1) << name;
  EXPECT_EQ(std::count_if(now.begin(), now.end(), [](const std::string& n) { return n.rfind(".vivant.odt.quillon-tmp-", 0) == 0; }), 1);
  EXPECT_EQ(fileBytes(d / "notes.txt"), "à garder");
}

}  // namespace
