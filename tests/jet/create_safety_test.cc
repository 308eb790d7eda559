// A new base appears whole or not at all, whatever fails and wherever the process dies, and
// what a dead creation leaves behind does not outlive the next open of the name.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "jet/db/database.h"
#include "jet/file/lock_file.h"
#include "jet/util/error.h"
#include "jet/write/create.h"
#include "jet/write/table_appender.h"
#include "support/test_paths.h"
#include "writer_support.h"

namespace {

using namespace jet;
namespace fs = std::filesystem;

// A table with an index, a long value and enough rows for several data pages.
NewTable pupils() {
  NewTable t;
  t.name = "élèves";
  t.columns.resize(3);
  t.columns[0].name = "id";
  t.columns[0].type = ColumnType::Long;
  t.columns[1].name = "nom";
  t.columns[1].size = 40;
  t.columns[2].name = "notes";
  t.columns[2].type = ColumnType::Memo;
  t.indexes = {{"PrimaryKey", {{"id", true}}, true, false, false, false}, {"nom", {{"nom", true}}, false, false, false, false}};
  for (int i = 0; i < 300; ++i)
    t.rows.push_back({int64_t{i}, "Élève n° " + std::to_string(i), i % 50 == 0 ? Value{std::string(5000, 'n')} : Value{}});
  return t;
}

size_t leftovers(const fs::path& dir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.find(".quillon-tmp-") != std::string::npos || e.path().extension() == ".ldb") ++n;
  }
  return n;
}

// No base, or the whole base: every row, and every index walking to its rows.
void expectNoneOrWhole(const fs::path& path, const std::string& when) {
  SCOPED_TRACE(when);
  if (!fs::exists(path)) return;
  auto db = Database::open(path.string());
  const auto def = db->table("élèves");
  EXPECT_EQ(db->readAll(*def).size(), 300u);
  CodePageDecoder cp(db->codePage());
  writertest::expectIndexesMatchRows(db->pages(), *def, db->version(), writertest::locatedRows(db->pages(), *def, cp));
}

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

// The process dies (as under kill -9) before each write and sync; the next open of the name,
// a write session on the base when it exists or a new creation when it does not, removes
// what the dead one left.
TEST_P(CreateFaults, DeathAtEveryStepLeavesNoBaseOrAWholeOne) {
  for (int n = 1;; ++n) {
    testsupport::TempDir dir;
    const fs::path path = dir.path() / "nouvelle.mdb";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      FaultPlan plan;
      int step = 0;
      plan.atStep = [&](const char*, int) {
        if (++step == n) _exit(9);
      };
      CreateOptions options;
      options.faults = &plan;
      try {
        createDatabase(path.string(), GetParam(), {pupils()}, options);
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    const std::string when = "death at step " + std::to_string(n);
    expectNoneOrWhole(path, when);
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(leftovers(dir.path()), 0u);
      break;  // the creation ran past its last step
    }
    ASSERT_EQ(WEXITSTATUS(status), 9);
    if (fs::exists(path))
      WriteSession::open(path.string());
    else
      createDatabase(path.string(), GetParam(), {pupils()});
    EXPECT_EQ(leftovers(dir.path()), 0u) << when;
    expectNoneOrWhole(path, when + ", then opened again");
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, CreateFaults, ::testing::Values(Version::Jet3, Version::Jet4),
                         [](const auto& p) { return p.param == Version::Jet3 ? "Jet3" : "Jet4"; });

// Another process holding the lock of the name keeps a creation out.
TEST(CreateFile, NameLockedByAnotherWriterIsRefused) {
  testsupport::TempDir dir;
  const fs::path path = dir.path() / "prise.mdb";
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    {
      BaseLock lock(path.string(), "prise.mdb");
      char c = 1;
      if (write(ready[1], &c, 1) != 1) _exit(1);
      if (read(release[0], &c, 1) != 1) _exit(1);
    }
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  try {
    createDatabase(path.string(), Version::Jet4, {pupils()});
    ADD_FAILURE() << "created a base whose name another writer holds";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kFileInUse) << e.what();
  }
  EXPECT_FALSE(fs::exists(path));
  ASSERT_EQ(write(release[1], &c, 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
