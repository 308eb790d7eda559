// What only a POSIX system can show of a creation's safety: a creation killed at every step
// (fork), and a name whose lock another process holds.
#include <gtest/gtest.h>

#include <filesystem>

#include "jet/file/lock_file.h"
#include "jet/util/error.h"
#include "jet/write/create.h"
#include "jet/write/table_appender.h"
#include "child_process_posix.h"
#include "safety_support.h"
#include "support/test_paths.h"

namespace {

using namespace safetytest;

class CreateDeaths : public ::testing::TestWithParam<Version> {};

// The process dies (as under kill -9) before each write and sync; the next open of the name,
// a write session on the base when it exists or a new creation when it does not, removes
// what the dead one left.
TEST_P(CreateDeaths, DeathAtEveryStepLeavesNoBaseOrAWholeOne) {
  for (int n = 1;; ++n) {
    testsupport::TempDir dir;
    const fs::path path = dir.path() / "nouvelle.mdb";
    const int exit = exitOfDeathAtStep(n, [&](FaultPlan& plan) {
      CreateOptions options;
      options.faults = &plan;
      createDatabase(path.string(), GetParam(), {pupils()}, options);
    });
    ASSERT_NE(exit, -1);
    const std::string when = "death at step " + std::to_string(n);
    expectNoneOrWhole(path, when);
    if (exit == 0) {
      EXPECT_EQ(leftovers(dir.path()), 0u);
      break;  // the creation ran past its last step
    }
    ASSERT_EQ(exit, 9);
    if (fs::exists(path))
      WriteSession::open(path.string());
    else
      createDatabase(path.string(), GetParam(), {pupils()});
    EXPECT_EQ(leftovers(dir.path()), 0u) << when;
    expectNoneOrWhole(path, when + ", then opened again");
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, CreateDeaths, ::testing::Values(Version::Jet3, Version::Jet4),
                         [](const auto& p) { return p.param == Version::Jet3 ? "Jet3" : "Jet4"; });

// Another process holding the lock of the name keeps a creation out.
TEST(CreateFile, NameLockedByAnotherWriterIsRefused) {
  testsupport::TempDir dir;
  const fs::path path = dir.path() / "prise.mdb";
  {
    HeldByChild other([&](const std::function<void()>& keep) {
      BaseLock lock(path.string(), "prise.mdb");
      keep();
    });
    ASSERT_TRUE(other.held());
    try {
      createDatabase(path.string(), Version::Jet4, {pupils()});
      ADD_FAILURE() << "created a base whose name another writer holds";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kFileInUse) << e.what();
    }
    EXPECT_FALSE(fs::exists(path));
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
