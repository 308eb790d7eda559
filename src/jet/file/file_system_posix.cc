/*
 * POSIX side of the name-level file operations. Each call that returns a SystemError gives 0 or
 * the errno of the failed call. entryAt uses lstat, so a symbolic link at the name is reported as
 * a Link. isFolder and resolvedPath follow links. readWhole and removeIfAbandoned open the name
 * through posix::openNoFollow and then check the opened file itself with fstat, so what they act
 * on is what was opened.
 */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "jet/file/durable_file.h"
#include "jet/file/file_system.h"
#include "jet/file/system_posix.h"

namespace jet {

const SystemError kInputOutputError = EIO;

Entry entryAt(const std::string& path) {
  struct stat st {};
  Entry e;
  // On failure the type stays None and error keeps errno, for example ENOENT when nothing stands
  // at the name.
  if (::lstat(path.c_str(), &st) != 0) {
    e.error = errno;
    return e;
  }
  e.type = S_ISREG(st.st_mode)   ? EntryType::File
           : S_ISLNK(st.st_mode) ? EntryType::Link
           : S_ISDIR(st.st_mode) ? EntryType::Folder
                                 : EntryType::Other;
  e.links = static_cast<uint32_t>(st.st_nlink);
  e.ours = st.st_uid == ::geteuid();
  // 0222 covers the write bits of owner, group and others: mode 0444 counts as read-only, 0644
  // does not.
  e.readOnly = (st.st_mode & 0222) == 0;
  e.size = static_cast<uint64_t>(st.st_size);
  return e;
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string resolvedPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  // realpath fails on a dangling link or a missing path; the caller then gets the path unchanged.
  if (!resolved) return path;
  std::string out = resolved;
  ::free(resolved);
  return out;
}

// The process umask still trims the 0777 mode.
SystemError createFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }

SystemError linkName(const std::string& existing, const std::string& newName) {
  return ::link(existing.c_str(), newName.c_str()) == 0 ? 0 : errno;
}

SystemError renameName(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

SystemError removeName(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

SystemError syncFolder(const std::string& folder) {
  const int fd = posix::openFolder(folder);
  if (fd < 0) return errno;
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

SystemFailure failureOf(SystemError err, const std::string& path) {
  const Cause cause = causeOfSystemError(err);
  // ENAMETOOLONG alone cannot say whether one name or the whole path is too long, so tooLongCause
  // looks at the path.
  if (cause != Cause::NameTooLong) return {cause, systemErrorReason(err)};
  const Cause tooLong = tooLongCause(path);
  return {tooLong, tooLong == Cause::PathTooLong ? "chemin trop long" : "nom trop long"};
}

bool isNameTaken(SystemError err) { return err == EEXIST; }

bool takesNoSecondName(SystemError err) {
  return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == EXDEV || err == EMLINK || err == ENOSYS;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

bool readWhole(const std::string& path, uint64_t largest, const std::function<void(const char*, size_t)>& piece) {
  const int fd = posix::openNoFollow(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat st {};
  // The size is checked once here and again as bytes arrive, since the file may grow during the
  // read. With largest 10, a stat size of 8 and reads that total 12, the result is false, and the
  // chunk that crossed the limit is not handed to piece.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= largest;
  std::vector<char> buffer(ok ? 1 << 20 : 0);
  uint64_t total = 0;
  while (ok) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    // A read interrupted by a signal is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A zero-byte read is the end of the file and counts as success; a negative one is a read
      // error.
      ok = n == 0;
      break;
    }
    total += static_cast<uint64_t>(n);
    ok = total <= largest;
    if (ok) piece(buffer.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

bool removeIfAbandoned(const std::string& path) {
  const int fd = posix::openNoFollow(path, O_RDONLY);
  if (fd < 0) return false;
  // The two stats compare inode and device, so the name is removed only while it still names the
  // file that was opened and locked.
  struct stat mine {}, atName {};
  bool removed = false;
  // A live writer holds its temporary file with an exclusive flock until it is placed or gone;
  // the name is checked again under our lock, as the writer may have placed it meanwhile.
  if (::fstat(fd, &mine) == 0 && S_ISREG(mine.st_mode) && mine.st_uid == ::geteuid() &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &atName) == 0 && atName.st_ino == mine.st_ino &&
      atName.st_dev == mine.st_dev)
    removed = ::unlink(path.c_str()) == 0;
  ::close(fd);
  // Closing the descriptor also lets go of the flock taken above.
  return removed;
}

}  // namespace jet
