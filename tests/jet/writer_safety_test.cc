// A write reaches the file whole or not at all, whatever fails and wherever the process dies;
// two writers never share a base; read-only files and folders are refused untouched.
#include <gtest/gtest.h>

#include <fstream>

#include "jet/db/database.h"
#include "jet/util/error.h"
#include "jet/write/table_appender.h"
#include "support/test_paths.h"
#include "safety_support.h"

namespace {

using namespace jet;
namespace fs = std::filesystem;

using namespace safetytest;

class Faults : public ::testing::TestWithParam<const char*> {};

TEST_P(Faults, EveryFailedWriteOrSyncLeavesTheBaseWholeOrUnchanged) {
  for (const bool syncs : {false, true}) {
    for (int n = 1;; ++n) {
      testsupport::TempDir dir;
      const fs::path base = dir.copy(testsupport::corpusFile(GetParam()));
      const std::string original = fileBytes(base);
      FaultPlan plan;
      (syncs ? plan.failSync : plan.failWrite) = n;
      bool failed = false;
      try {
        auto s = WriteSession::open(base.string(), &plan);
        appendOne(*s);
        s->commit();
      } catch (const Error& e) {
        EXPECT_EQ(e.number(), kDiskIo) << e.what();
        failed = true;
      }
      expectWholeOrUnchanged(base, original, std::string(syncs ? "sync " : "write ") + std::to_string(n));
      EXPECT_EQ(strayFiles(dir.path()), 0u) << "a failed commit left its temporary file";
      EXPECT_FALSE(fs::exists(lockFilePath(base.string())));
      const int steps = syncs ? plan.syncs : plan.writes;
      if (n > steps) {
        EXPECT_FALSE(failed);
        EXPECT_NE(fileBytes(base), original) << "the write without failure changed nothing";
        EXPECT_GT(n, 1);
        break;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bases, Faults, ::testing::Values("jet3/testV1997.mdb", "jet4/testV2000.mdb"),
                         [](const auto& p) { return std::string(p.param).substr(0, 4); });

TEST(Exclusion, SecondWriterIsRefusedAndTheLockFileFollowsJetsConvention) {
  testsupport::TempDir dir;
  const fs::path base = dir.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  const fs::path ldb = dir.path() / "testV1997.ldb";
  {
    auto first = WriteSession::open(base.string());
    EXPECT_TRUE(fs::exists(ldb));
    try {
      auto second = WriteSession::open(base.string());
      ADD_FAILURE() << "two writers on one base";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kFileInUse) << e.what();
    }
  }
  EXPECT_FALSE(fs::exists(ldb));
  // A lock file left by a crash, held by nobody, does not keep the base closed, and goes
  // when its new user closes the base, as Access removes it with its last user.
  std::ofstream(ldb) << std::string(128, 'x');
  {
    auto s = WriteSession::open(base.string());
    EXPECT_TRUE(fs::exists(ldb));
    appendOne(*s);
    s->commit();
  }
  EXPECT_FALSE(fs::exists(ldb));
}

TEST(ReadOnly, FileIsRefusedUntouched) {
  testsupport::TempDir dir;
  const fs::path base = dir.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  const std::string original = fileBytes(base);
  fs::permissions(base, fs::perms(0444));
  try {
    auto s = WriteSession::open(base.string());
    ADD_FAILURE() << "wrote into a read-only file";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kCannotOpen) << e.what();
  }
  fs::permissions(base, fs::perms(0644));
  EXPECT_EQ(fileBytes(base), original);
  EXPECT_FALSE(fs::exists(lockFilePath(base.string())));
}

}  // namespace
