#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "jet/file/durable_file.h"
#include "jet/file/system_posix.h"
#include "jet/util/error.h"
#include "jet/util/paths.h"

namespace fs = std::filesystem;

namespace jet {

void ignoreFileSizeLimitSignal() {
  // Looked at each time: the default action may have come back (a child process, a library).
  struct sigaction now {};
  if (::sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
  }
}

namespace {

int64_t modifiedNs(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

FileStamp posix::stampFrom(const struct stat& st) {
  FileStamp s;
  s.device = static_cast<uint64_t>(st.st_dev);
  s.file = static_cast<uint64_t>(st.st_ino);
  s.size = static_cast<uint64_t>(st.st_size);
  s.modifiedNs = modifiedNs(st);
  s.links = static_cast<uint32_t>(st.st_nlink);
  s.mode = st.st_mode;
  s.owner = st.st_uid;
  s.group = st.st_gid;
  return s;
}

std::optional<FileStamp> stampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return posix::stampFrom(st);
}

FileMode newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

OwnerId processOwner() { return ::geteuid(); }
OwnerId processGroup() { return ::getegid(); }

DurableFile::DurableFile(std::string target, Placement placement, std::string subject, std::string untouched,
                         FaultPlan* faults)
    : target_(std::move(target)),
      subject_(std::move(subject)),
      untouched_(std::move(untouched)),
      placement_(placement),
      faults_(faults) {
  ignoreFileSizeLimitSignal();
  const std::string prefix = temporaryPrefixFor(target_);
  std::random_device rd;
  int fd = -1;
  int err = 0;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp_ = prefix + std::to_string(rd() % 1000000);
    fd = posix::openNoFollow(temp_, O_WRONLY | O_CREAT | O_EXCL, 0600);
    err = fd < 0 ? errno : 0;
    if (fd < 0 && err != EEXIST) break;
    if (fd < 0) continue;
    // Held for its whole life, so that the tidying of the folder by another Quillon knows it
    // for a live writer's (see removeIfAbandoned). A tidier that took it between our open and
    // our lock is removing it: start again under another name.
    struct stat mine {}, atName {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &mine) != 0 || ::lstat(temp_.c_str(), &atName) != 0 ||
        mine.st_ino != atName.st_ino || mine.st_dev != atName.st_dev) {
      ::close(fd);
      fd = -1;
      err = EEXIST;
    }
  }
  if (fd < 0) {
    if (err == EACCES || err == EROFS || err == EPERM)
      throw FileFault(kCannotOpen, subject_ + " : le dossier est en lecture seule ; " + untouched_ + ".",
                      Cause::ReadOnly, context());
    if (err == ENOENT || err == ENOTDIR)
      throw FileFault(kPathNotFound, subject_ + " : le dossier est introuvable ; " + untouched_ + ".",
                      err == ENOENT ? Cause::Missing : Cause::InTheWay, context());
    failOn("création du fichier temporaire impossible", err);
  }
  file_ = fd;
}

DurableFile::~DurableFile() {
  if (file_ >= 0) ::close(static_cast<int>(file_));
  if (!placed_) ::unlink(temp_.c_str());
}

void DurableFile::failOn(const std::string& what, SystemError err) const {
  const SystemFailure f = failureOf(err != 0 ? err : EIO, target_);
  fail(what, f.reason, f.cause);
}

void DurableFile::write(std::span<const uint8_t> bytes) {
  step(Step::Write);
  const uint8_t* data = bytes.data();
  size_t len = bytes.size();
  while (len > 0) {
    const ssize_t n = ::write(static_cast<int>(file_), data, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      failOn("écriture impossible", err);
    }
    data += n;
    len -= static_cast<size_t>(n);
  }
}

void DurableFile::setMode(FileMode mode, OwnerId owner, OwnerId group) {
  const int fd = static_cast<int>(file_);
  if (::fchmod(fd, mode & 07777) != 0) failOn("copie des permissions impossible", errno);
  // Only root may give a file away; otherwise the file becomes ours, as a copy would.
  if ((owner != ::geteuid() || group != ::getegid()) && ::fchown(fd, owner, group) != 0) errno = 0;
}

DurableFile::Placed DurableFile::place() {
  const int fd = static_cast<int>(file_);
  step(Step::Sync);
  if (::fsync(fd) != 0) {
    const int err = errno;
    failOn("synchronisation impossible", err);
  }
  if (placement_ == Placement::ReplaceUnlessLink) refuseLinkOrFolder();
  step(Step::Rename);
  if (placement_ != Placement::CreateNew) {
    if (const SystemError err = renameName(temp_, target_)) failOn("remplacement impossible", err);
  } else {
    // Without replacing anything: an atomic rename that refuses an existing name, else a
    // hard link; file systems with neither (FAT) get a rename after a last check.
    int e = ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    if (e != 0 && e != EEXIST) {
      e = ::link(temp_.c_str(), target_.c_str()) == 0 ? 0 : errno;
      if (e == 0) {
        ::unlink(temp_.c_str());
      } else if (e != EEXIST) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target_, ec)))
          e = EEXIST;
        else
          e = ::rename(temp_.c_str(), target_.c_str()) == 0 ? 0 : errno;
      }
    }
    if (e == EEXIST) refuseExisting();
    if (e != 0) failOn("mise en place impossible", e);
  }
  placed_ = true;
  struct stat st {};
  ::fstat(fd, &st);
  ::close(fd);
  file_ = -1;
  // From here the new file is in place; syncing the folder makes the rename survive a power
  // cut. A failure here cannot undo the placement, so it is reported as it is.
  SystemError err = playStep(faults_, Step::Sync);
  if (err == 0) err = syncFolder(utf8Path(folderOf(target_)));
  return {posix::stampFrom(st), err == 0, err};
}

void requireRegularFile(const std::string& path, const std::string& name) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;  // absence is the caller's to report
  if (S_ISDIR(st.st_mode)) throw Error(kInvalidFileName, "« " + path + " » est un dossier, pas une base.");
  if (!S_ISREG(st.st_mode))
    throw Error(kNotDatabase, "« " + name + " » n'est pas un fichier ordinaire (tube, périphérique…) : ce n'est pas une base Access.");
}

}  // namespace jet
