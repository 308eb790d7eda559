// What only a POSIX system can show of write safety: a writer killed at every step (fork), a
// base another process holds with fcntl locks (as Wine passes on a Windows program's locks), a
// read-only folder, permissions, FIFOs and hard links, and a file-size limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "jet/db/database.h"
#include "jet/file/lock_file.h"
#include "jet/util/error.h"
#include "jet/write/table_appender.h"
#include "child_process_posix.h"
#include "safety_support.h"
#include "support/test_paths.h"

namespace {

using namespace safetytest;

class Deaths : public ::testing::TestWithParam<const char*> {};

// The process dies (as under kill -9) before each write and sync of the commit.
TEST_P(Deaths, DeathAtEveryStepLeavesTheBaseWholeOrUnchanged) {
  for (int n = 1;; ++n) {
    testsupport::TempDir dir;
    const fs::path base = dir.copy(testsupport::corpusFile(GetParam()));
    const std::string original = fileBytes(base);
    const int exit = exitOfDeathAtStep(n, [&](FaultPlan& plan) {
      auto s = WriteSession::open(base.string(), &plan);
      appendOne(*s);
      s->commit();
    });
    ASSERT_NE(exit, -1);
    expectWholeOrUnchanged(base, original, "death at step " + std::to_string(n));
    if (exit == 0) break;  // the commit ran past its last step
    ASSERT_EQ(exit, 9);
    // The dead writer's lock file and temporary file do not block the next writer.
    { auto s = WriteSession::open(base.string()); }
    EXPECT_EQ(strayFiles(dir.path()), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Bases, Deaths, ::testing::Values("jet3/testV1997.mdb", "jet4/testV2000.mdb"),
                         [](const auto& p) { return std::string(p.param).substr(0, 4); });

TEST(Exclusion, BaseHeldByAnotherProgramIsRefusedUntouched) {
  for (const bool onBase : {false, true}) {
    SCOPED_TRACE(onBase ? "lock on the base" : "lock on the lock file");
    testsupport::TempDir dir;
    const fs::path base = dir.copy(testsupport::corpusFile("jet4/testV2000.mdb"));
    const std::string original = fileBytes(base);
    {
      HeldByChild other([&](const std::function<void()>& keep) {
        // Another program with the base open: a byte-range lock on its lock file, or (Jet's
        // own locks, as Wine passes them on) a read lock high in the base itself.
        const int fd = onBase ? ::open(base.c_str(), O_RDONLY)
                              : ::open((dir.path() / "testV2000.ldb").c_str(), O_RDWR | O_CREAT, 0666);
        struct flock l {};
        l.l_type = onBase ? F_RDLCK : F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = onBase ? 0x10000000 : 0;
        l.l_len = 64;
        if (fd < 0 || fcntl(fd, F_SETLK, &l) != 0) _exit(1);
        keep();
      });
      ASSERT_TRUE(other.held());
      try {
        auto s = WriteSession::open(base.string());
        ADD_FAILURE() << "wrote into a base another program holds";
      } catch (const Error& e) {
        EXPECT_TRUE(e.number() == kFileInUse || e.number() == kCannotOpen) << e.what();
      }
    }
    EXPECT_EQ(fileBytes(base), original);
    EXPECT_EQ(fs::exists(dir.path() / "testV2000.ldb"), !onBase) << "the refused writer left a lock file";
  }
}

// A program that ignores the lock file (Windows keeps such a program out with the held
// base's share mode: see writer_safety_windows_test.cc).
TEST(Exclusion, ChangeByAnotherProgramBeforeCommitIsNotOverwritten) {
  testsupport::TempDir dir;
  const fs::path base = dir.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  auto s = WriteSession::open(base.string());
  appendOne(*s);
  {
    std::fstream f(base, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0, std::ios::end);
    f << std::string(2048, '\0');  // a program that ignores the lock file grew the base
  }
  const std::string theirs = fileBytes(base);
  try {
    s->commit();
    ADD_FAILURE() << "the other program's change was overwritten";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kFileInUse) << e.what();
  }
  EXPECT_EQ(fileBytes(base), theirs);
}

TEST(ReadOnly, FolderIsRefusedUntouched) {
  testsupport::TempDir dir;
  const fs::path base = dir.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  const std::string original = fileBytes(base);
  fs::permissions(dir.path(), fs::perms(0555));
  try {
    auto s = WriteSession::open(base.string());
    ADD_FAILURE() << "wrote into a read-only folder";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kCannotOpen) << e.what();
  }
  fs::permissions(dir.path(), fs::perms(0755));
  EXPECT_EQ(fileBytes(base), original);
  EXPECT_FALSE(fs::exists(lockFilePath(base.string())));
}

TEST(Permissions, CommitKeepsTheBasesMode) {
  testsupport::TempDir dir;
  const fs::path base = dir.copy(testsupport::corpusFile("jet4/testV2000.mdb"));
  fs::permissions(base, fs::perms(0640));
  auto s = WriteSession::open(base.string());
  appendOne(*s);
  s->commit();
  EXPECT_EQ(fs::status(base).permissions() & fs::perms::mask, fs::perms(0640));
}

// Files that are not plain bases are refused before anything blocks or changes: a FIFO (an
// open() of it would wait forever for a writer), and a base with a second hard link (the
// commit's rename would leave the other name with the old content).
// A base reached through a link the user made (a link to the school's base, or a folder link
// on the way): the records go into the base it leads to, and the link stays a link.
TEST(Links, ABaseReachedThroughALinkGetsTheRecordsAndTheLinkStays) {
  testsupport::TempDir dir;
  fs::create_directory(dir.path() / "ecole");
  const fs::path real = dir.path() / "ecole" / "testV1997.mdb", link = dir.path() / "raccourci.mdb";
  fs::copy_file(testsupport::corpusFile("jet3/testV1997.mdb"), real);
  fs::permissions(real, fs::perms::owner_write, fs::perm_options::add);
  fs::create_symlink("ecole/testV1997.mdb", link);  // relative, as ln -s makes it
  {
    auto s = WriteSession::open(link.string());
    appendOne(*s);
    s->commit();
  }
  EXPECT_TRUE(fs::is_symlink(link));
  auto db = Database::open(real.string());
  const auto def = db->table("Table1");
  EXPECT_EQ(db->readAll(*def).back()[size_t(def->findColumn("A"))], Value(std::string("Clé-Éloïse")));
  EXPECT_FALSE(fs::exists(dir.path() / "testV1997.ldb"));
  EXPECT_FALSE(fs::exists(dir.path() / "raccourci.ldb"));
}

TEST(Refused, FifoAndHardLinkedBase) {
  testsupport::TempDir dir;
  const fs::path fifo = dir.path() / "tube.mdb";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const fs::path link = dir.path() / "lien.mdb";
  fs::create_symlink(fifo, link);
  for (const fs::path& p : {fifo, link}) {
    SCOPED_TRACE(p.filename().string());
    for (const bool write : {false, true}) {
      try {
        if (write)
          WriteSession::open(p.string());
        else
          Database::open(p.string());
        ADD_FAILURE() << "opened a FIFO";
      } catch (const Error& e) {
        EXPECT_EQ(e.number(), kNotDatabase) << e.what();
      }
    }
  }

  const fs::path base = dir.copy(testsupport::corpusFile("jet4/testV2000.mdb"));
  const fs::path other = dir.path() / "autre-nom.mdb";
  fs::create_hard_link(base, other);
  const std::string original = fileBytes(base);
  try {
    auto s = WriteSession::open(other.string());
    ADD_FAILURE() << "wrote into a hard-linked base";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kCannotOpen);
    EXPECT_NE(std::string(e.what()).find("liens physiques"), std::string::npos) << e.what();
  }
  EXPECT_EQ(fileBytes(base), original);
  EXPECT_EQ(fs::hard_link_count(base), 2u);
  EXPECT_FALSE(fs::exists(lockFilePath(other.string())));
  // Read as any base.
  EXPECT_NO_THROW(Database::open(other.string())->table("Table1"));
}

// Under a file-size limit (ulimit -f) the write that passes it fails with a clear error
// instead of the process being killed by SIGXFSZ: the base is unchanged and nothing is left
// beside it. The child sets the limit and nothing else.
TEST(Refused, FileSizeLimitFailsTheWriteCleanly) {
  testsupport::TempDir dir;
  const fs::path base = dir.copy(testsupport::corpusFile("jet4/testV2000.mdb"));
  const std::string original = fileBytes(base);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlim_t size = static_cast<rlim_t>(original.size());
    rlimit limit{size, size};  // the same base fits; any growth does not
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      auto s = WriteSession::open(base.string());
      auto t = s->table("Table1");
      for (int i = 0; i < 200; ++i) {
        t->addNew();
        t->setText(t->table().findColumn("A"), "Clé " + std::to_string(i));
        t->setText(t->table().findColumn("B"), std::string(90, 'b'));
        t->update();
      }
      s->commit();
    } catch (const Error& e) {
      _exit(e.number() == kDiskIo && std::string(e.what()).find("taille de fichier") != std::string::npos ? 0 : 2);
    }
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(fileBytes(base), original);
  EXPECT_EQ(strayFiles(dir.path()), 0u);
  EXPECT_FALSE(fs::exists(lockFilePath(base.string())));
}

}  // namespace
