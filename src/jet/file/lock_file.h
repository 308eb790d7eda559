// The lock file Jet keeps beside a base (`NAME.ldb` beside `NAME.mdb`), so that Access and
// other engines see the base in use, and so that two writers never share it.
//
// While a BaseLock lives, the lock file is held: on POSIX systems with an exclusive flock and
// an fcntl write lock, on Windows open with DELETE access (nobody else opens it without
// FILE_SHARE_DELETE, which Jet does not give) and with an exclusive LockFileEx over every
// byte. A second writer, or a lock file another program holds with byte-range locks, is
// refused with 3045 before anything is touched. Wine's server turns a Windows program's
// LockFileEx into fcntl locks on the Linux file, so Access or Orvaline under Wine is refused
// too; Windows share modes stay inside Wine's server, where a Linux process cannot see them. As in Access, the last user to close the base
// removes the lock file: a writer is the only user while it holds the lock, so it always
// removes it. A lock file that nobody holds (left by a crash) is stale: the next writer takes
// it over and removes it when done.
#pragma once

#include <cstdint>
#include <string>

#include "jet/file/file_system.h"
#include "jet/util/error.h"

namespace jet {

class BaseLock {
 public:
  // Takes the lock of the base at `basePath` (`baseName` names it in messages): 3045 when in
  // use, 3051 when the lock file cannot be made (read-only folder), 3043 when it cannot be
  // written.
  BaseLock(const std::string& basePath, const std::string& baseName);
  ~BaseLock();  // removes the lock file and releases it
  BaseLock(const BaseLock&) = delete;
  BaseLock& operator=(const BaseLock&) = delete;

 private:
  std::string path_;
  std::intptr_t handle_ = -1;  // the lock file: a descriptor, or a Windows HANDLE
};

// The lock file's path: the base's, extension ".ldb".
std::string lockFilePath(const std::string& basePath);

// Error 3045 for a base another program holds: it names the base and says what to do.
Error baseInUse(const std::string& baseName);
// Error 3045 for a base another writer of this program is changing.
Error baseBeingChanged(const std::string& baseName);

// What both systems' halves say when the lock file at `lockPath` of the base `baseName` cannot
// be taken. Refused with the true reason naming the lock file, before anything is written
// (`cause`: Link, HardLink, or InTheWay for a folder or a special file): a link planted there
// would make us write our entry into whatever it leads to, a second name into a file elsewhere.
[[noreturn]] void refuseLockName(const std::string& lockPath, const std::string& baseName, Cause cause);
// It could not be made (3051), or its entry not written (3043).
[[noreturn]] void lockNotMade(const std::string& lockPath, const std::string& baseName, const SystemFailure& f);
[[noreturn]] void lockNotWritten(const std::string& baseName, const SystemFailure& f);

}  // namespace jet
