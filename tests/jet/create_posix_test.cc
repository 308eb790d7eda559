// What only a POSIX system can show of a creation: a folder without write permission, a disk
// that fills up (a file-size limit in a forked child), and a link planted at a sample's name.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "create_support.h"
#include "jet/util/error.h"
#include "jet/write/create.h"
#include "support/test_paths.h"

namespace fs = std::filesystem;
using namespace jet;
using createtest::column;
using testsupport::TempDir;

namespace {

TEST(CreateFile, FolderWithoutWritePermissionIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  TempDir dir;
  const fs::path locked = dir.path() / "verrou";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  try {
    createDatabase((locked / "b.mdb").string(), Version::Jet4, {});
    ADD_FAILURE() << "created a base in a read-only folder";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kCannotOpen) << e.what();
  }
  fs::permissions(locked, fs::perms::owner_all);
}

// A disk that fills up during the write leaves no base and no stray file behind. The child
// process gets a file-size limit, which makes write() fail as a full disk does.
TEST(CreateFile, FullDiskLeavesNothing) {
  TempDir dir;
  const fs::path path = dir.path() / "plein.mdb";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    NewTable t;
    t.name = "t";
    t.columns = {column("texte", ColumnType::Text, 255)};
    for (int i = 0; i < 2000; ++i) t.rows.push_back({std::string(200, 'a')});
    try {
      createDatabase(path.string(), Version::Jet4, {t});
    } catch (const Error& e) {
      ::_exit(e.number() == kDiskIo ? 0 : 2);
    }
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The sample's Base élèves extracts are never written through a link planted at their name:
// the file it points to stays as it was, and the command says it failed.
TEST(SampleCommand, ALinkAtAnExtractsNameIsRefused) {
  TempDir dir;
  const fs::path elsewhere = dir.path() / "ailleurs.txt";
  std::ofstream(elsewhere) << "garder";
  fs::create_directories(dir.path() / "demo" / "BE1D");
  fs::create_symlink(elsewhere, dir.path() / "demo" / "BE1D" / "extraction_eleves.csv");
  const auto r = testsupport::runProgram({testsupport::quillonMdb().string(), "sample", (dir.path() / "demo").string()});
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(testsupport::fileBytes(elsewhere), "garder");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "demo" / "BE1D" / "extraction_eleves.csv"));
}

}  // namespace
