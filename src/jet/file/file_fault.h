// A file that could not be made, written or replaced, with what the system said about it, so
// that a window can give the true reason ("disque plein", "nom trop long", a link...) rather
// than guess it from the Jet error number, which is the same for most of them.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

#include "jet/util/error.h"

namespace jet {

enum class Cause : uint8_t {
  Unknown,
  DiskFull,     // no space left, or the quota is reached
  FileTooBig,   // beyond the process's or the file system's file-size limit
  NameTooLong,  // the file system refuses a name this long
  PathTooLong,  // the whole path is longer than the system allows
  BadName,      // a name the file system refuses for its characters or as reserved
  ReadOnly,     // no permission, or a read-only file system or folder
  ReadOnlyFile, // the file to replace is read-only (no write bit, Windows' read-only attribute)
  InTheWay,     // a file stands where a folder is needed, or a folder where a file is
  Link,         // a symbolic link stands at the name
  InUse,        // another program holds the file
  HardLink,     // the file has other names
  Missing,      // the folder is not there
};

// The cause of a system error number (errno values; the Windows file layer maps its own).
Cause causeOfSystemError(int err);
Cause causeOf(const std::error_code& ec);

class FileFault : public Error {
 public:
  FileFault(int number, const std::string& message, Cause cause, ErrorContext context = {})
      : Error(number, message, std::move(context)), cause_(cause) {}
  Cause cause() const noexcept { return cause_; }
  // The lock file the fault is about, when it is the lock file rather than the file written
  // (a link, a folder or a second name at the lock file's name): the reason then names it.
  const std::string& lockFile() const noexcept { return lockFile_; }
  FileFault& aboutLockFile(std::string name) {
    lockFile_ = std::move(name);
    return *this;
  }

 private:
  Cause cause_;
  std::string lockFile_;
};

// The cause an error carries: a FileFault's own, else Unknown.
Cause causeOf(const Error& e);
// The cause of ENAMETOOLONG (or Windows' own) for `path`: a name too long when one of its names
// passes the file systems' limit of 255, else the path as a whole.
Cause tooLongCause(const std::string& path);

// True when a symbolic link (dangling or not) stands at `path`.
bool isSymbolicLink(const std::string& path);

// Makes the folder `path` (its parent must exist): true when made, false when a folder, not a
// link to one, is already there. A link, a file at the name, a name too long, a read-only
// parent... throw a FileFault whose message begins with `subject`.
bool makeFolder(const std::string& path, const std::string& subject);

}  // namespace jet
