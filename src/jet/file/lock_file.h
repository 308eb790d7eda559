// The lock file Jet keeps beside a base (`NAME.ldb` beside `NAME.mdb`), so that Access and
// other engines see the base in use, and so that two writers never share it.
//
// While a BaseLock lives, the lock file is held with an exclusive flock and an fcntl write
// lock. A second writer, or a lock file another program holds with byte-range locks, is
// refused with 3045 before anything is touched. As in Access, the last user to close the base
// removes the lock file: a writer is the only user while it holds the lock, so it always
// removes it. A lock file that nobody holds (left by a crash) is stale: the next writer takes
// it over and removes it when done.
#pragma once

#include <string>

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
  int fd_ = -1;
};

// The lock file's path: the base's, extension ".ldb".
std::string lockFilePath(const std::string& basePath);

}  // namespace jet
