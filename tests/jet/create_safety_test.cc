// A new base appears whole or not at all, whatever fails and wherever the process dies, and
// what a dead creation leaves behind does not outlive the next open of the name.
#include <gtest/gtest.h>

#include <filesystem>

#include "jet/db/database.h"
#include "jet/file/lock_file.h"
#include "jet/util/error.h"
#include "jet/write/create.h"
#include "jet/write/table_appender.h"
#include "support/test_paths.h"
#include "safety_support.h"

namespace {

using namespace jet;
namespace fs = std::filesystem;

using namespace safetytest;

class CreateFaults : public ::testing::TestWithParam<Version> {};

TEST_P(CreateFaults, EveryFailedWriteOrSyncLeavesNoBaseOrAWholeOne) {
  for (const bool syncs : {false, true}) {
    for (int n = 1;; ++n) {
      testsupport::TempDir dir;
      const fs::path path = dir.path() / "nouvelle.mdb";
      FaultPlan plan;
      (syncs ? plan.failSync : plan.failWrite) = n;
      CreateOptions options;
      options.faults = &plan;
      bool failed = false;
      try {
        createDatabase(path.string(), GetParam(), {pupils()}, options);
      } catch (const Error& e) {
        EXPECT_EQ(e.number(), kDiskIo) << e.what();
        failed = true;
      }
      expectNoneOrWhole(path, std::string(syncs ? "sync " : "write ") + std::to_string(n));
      EXPECT_EQ(leftovers(dir.path()), 0u) << "a failed creation left a file behind";
      if (n > (syncs ? plan.syncs : plan.writes)) {
        EXPECT_FALSE(failed);
        EXPECT_TRUE(fs::exists(path));
        break;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, CreateFaults, ::testing::Values(Version::Jet3, Version::Jet4),
                         [](const auto& p) { return p.param == Version::Jet3 ? "Jet3" : "Jet4"; });

}  // namespace
