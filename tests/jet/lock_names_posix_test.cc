// What stands at a lock file's name in a hostile folder: a link (dangling or not), a second
// name of a file elsewhere, a folder or a FIFO. Every writer that takes a lock (a new base, a
// write session, a set of files) refuses it with the true reason naming the lock file, and
// nothing outside the folder changes; a lock entry the system refuses gives its cause.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "child_process_posix.h"
#include "jet/file/file_fault.h"
#include "jet/file/file_set.h"
#include "jet/file/lock_file.h"
#include "jet/write/create.h"
#include "jet/write/table_appender.h"
#include "safety_support.h"
#include "support/test_paths.h"

namespace {

using namespace safetytest;

const std::string kPrecious = "le travail de l'enseignant";

struct Planted {
  const char* what;
  Cause cause;
  std::function<void(const fs::path& at, const fs::path& outside)> plant;
};

const Planted kPlanted[] = {
    {"a link to a file outside", Cause::Link, [](const fs::path& at, const fs::path& out) { fs::create_symlink(out, at); }},
    {"a dangling link", Cause::Link,
     [](const fs::path& at, const fs::path& out) { fs::create_symlink(out.parent_path() / "absent", at); }},
    {"a second name of a file outside", Cause::HardLink,
     [](const fs::path& at, const fs::path& out) { fs::create_hard_link(out, at); }},
    {"a folder", Cause::InTheWay, [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
    {"a FIFO", Cause::InTheWay, [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
};

struct Opener {
  const char* what;
  const char* lockName;
  std::function<void(const fs::path& folder)> open;
};

void placeSet(const fs::path& folder) {
  const std::string bytes = "nouveau";
  const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  Tidied tidied;
  placeFileSet({{(folder / "GROUPE01.dat").string(), span}, {(folder / "GROUPE01.par").string(), span}}, tidied);
}

const Opener kOpeners[] = {
    {"a new base", "nouvelle.ldb",
     [](const fs::path& folder) { createDatabase((folder / "nouvelle.mdb").string(), Version::Jet4, {pupils()}); }},
    {"a write session", "classe.ldb", [](const fs::path& folder) { WriteSession::open((folder / "classe.mdb").string()); }},
    {"a set of files", ".quillon-ensemble.ldb", placeSet},
};

// Finding 1: before, the lock was opened through the link and the file outside became the
// 64-byte entry; a dangling link gave "in use" (3045).
TEST(LockNames, WhatStandsAtTheLockNameIsRefusedNamingItAndNothingOutsideChanges) {
  for (const Opener& opener : kOpeners) {
    for (const Planted& planted : kPlanted) {
      SCOPED_TRACE(std::string(opener.what) + ", " + planted.what);
      testsupport::TempDir dir;
      const fs::path inside = dir.path() / "classe";
      const fs::path outside = dir.path() / "ailleurs" / "precieux.txt";
      fs::create_directories(inside);
      fs::create_directories(outside.parent_path());
      { std::ofstream(outside, std::ios::binary) << kPrecious; }
      createDatabase((inside / "classe.mdb").string(), Version::Jet4, {pupils()});
      const std::string base = fileBytes(inside / "classe.mdb");
      planted.plant(inside / opener.lockName, outside);
      try {
        opener.open(inside);
        ADD_FAILURE() << "the planted lock name was taken";
      } catch (const FileFault& e) {
        EXPECT_EQ(e.cause(), planted.cause) << e.what();
        EXPECT_EQ(e.lockFile(), opener.lockName);
        EXPECT_NE(std::string(e.what()).find(std::string("fichier de verrouillage « ") + opener.lockName + " »"),
                  std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("supprimez-le, puis recommencez"), std::string::npos) << e.what();
      }
      EXPECT_EQ(fileBytes(outside), kPrecious);
      EXPECT_EQ(fileBytes(inside / "classe.mdb"), base);
      const fs::file_status still = fs::symlink_status(inside / opener.lockName);
      EXPECT_TRUE(fs::exists(still)) << "the planted name was removed";
      size_t names = 0;
      for (const auto& e : fs::directory_iterator(inside)) names += e.path().filename() != "classe.mdb";
      EXPECT_EQ(names, 1u) << "something was left beside the planted name";
    }
  }
}

// Findings 3 and 4: the lock entry refused by the system (here the file-size limit, with
// SIGXFSZ as a program starts) gives its cause, ends no process, and leaves no lock file.
// Before, the process was killed by SIGXFSZ and left a 0-byte lock file.
TEST(LockNames, ALockEntryTheSystemRefusesGivesItsCauseAndLeavesNothing) {
  testsupport::TempDir dir;
  const fs::path base = dir.path() / "nouvelle.mdb";
  const int exit = exitOfDeathAtStep(0, [&](FaultPlan&) {
    signal(SIGXFSZ, SIG_DFL);
    rlimit none{0, 0};
    if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(3);
    try {
      createDatabase(base.string(), Version::Jet4, {pupils()});
    } catch (const FileFault& e) {
      _exit(e.cause() == Cause::FileTooBig ? 0 : 4);
    }
    _exit(5);
  });
  EXPECT_EQ(exit, 0);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
