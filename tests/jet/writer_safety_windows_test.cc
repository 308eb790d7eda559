// What only Windows can show of write exclusion: a base that Access or Orvaline holds open
// (share modes, byte-range locks on the lock file and on the base) is refused with 3045 and
// left untouched, and a base Quillon writes is closed to other writers. Windows keeps share
// modes and locks per handle, so one process plays both programs.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "jet/file/lock_file.h"
#include "jet/util/error.h"
#include "jet/write/table_appender.h"
#include "safety_support.h"
#include "support/test_paths.h"

namespace {

using namespace safetytest;

// A handle opened the way Jet opens its files: reading and writing, sharing both, and
// sharing deletion or not.
HANDLE openLikeJet(const fs::path& p, bool shareDelete) {
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | (shareDelete ? FILE_SHARE_DELETE : 0);
  return CreateFileW(p.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool lockBytes(HANDLE h, DWORD offset) {
  OVERLAPPED at{};
  at.Offset = offset;
  return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 64, 0, &at) != 0;
}

TEST(WindowsExclusion, BaseAnotherProgramHoldsIsRefusedUntouched) {
  struct Case {
    const char* what;
    bool onBase;       // the program's handle is on the base, else on its lock file
    bool shareDelete;  // so that only its byte-range lock can tell
    bool lock;
  };
  for (const Case& c : {Case{"base open for writing", true, false, false},
                        Case{"lock file open as Jet opens it", false, false, false},
                        Case{"byte-range lock on the lock file", false, true, true},
                        Case{"byte-range lock on the base", true, true, true}}) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const fs::path base = dir.copy(testsupport::corpusFile("jet4/testV2000.mdb"));
    const fs::path ldb = dir.path() / "testV2000.ldb";
    const std::string original = fileBytes(base);
    HANDLE other = openLikeJet(c.onBase ? base : ldb, c.shareDelete);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    if (c.lock) {
      ASSERT_TRUE(lockBytes(other, 0x10000000));
    }
    try {
      auto s = WriteSession::open(base.string());
      ADD_FAILURE() << "wrote into a base another program holds";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kFileInUse) << e.what();
      EXPECT_NE(std::string(e.what()).find("testV2000.mdb"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Fermez ce programme"), std::string::npos) << e.what();
    }
    CloseHandle(other);
    EXPECT_EQ(fileBytes(base), original);
    if (c.onBase) {
      EXPECT_FALSE(fs::exists(ldb)) << "the refused writer left its lock file";
    }
  }
}

TEST(WindowsExclusion, BaseBeingWrittenIsClosedToOtherWritersAndFreedAfter) {
  testsupport::TempDir dir;
  const fs::path base = dir.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  const fs::path ldb = dir.path() / "testV1997.ldb";
  {
    auto s = WriteSession::open(base.string());
    // Access, opening the base or its lock file now, meets a sharing violation.
    for (const fs::path& p : {base, ldb}) {
      HANDLE other = openLikeJet(p, false);
      EXPECT_EQ(other, INVALID_HANDLE_VALUE) << p.filename().string();
      EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION)) << p.filename().string();
      if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    }
    appendOne(*s);
    s->commit();
    // Still held after the commit's rename.
    HANDLE again = openLikeJet(base, false);
    EXPECT_EQ(again, INVALID_HANDLE_VALUE);
    if (again != INVALID_HANDLE_VALUE) CloseHandle(again);
  }
  EXPECT_FALSE(fs::exists(ldb));
  HANDLE after = openLikeJet(base, false);
  EXPECT_NE(after, INVALID_HANDLE_VALUE) << "the base stays closed after the writer ended";
  CloseHandle(after);
}

}  // namespace
