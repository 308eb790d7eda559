#include "jet/file/durable_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "jet/util/error.h"

namespace fs = std::filesystem;

namespace jet {

namespace {

constexpr const char* kTempMarker = ".quillon-tmp-";

}  // namespace

// SIGXFSZ would end the process in the middle of a write, leaving its temporary file.
void ignoreFileSizeLimitSignal() {
  static const bool done = [] {
    struct sigaction now {};
    if (::sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
    return true;
  }();
  (void)done;
}

namespace {

std::string reason(int err) {
  switch (causeOfSystemError(err)) {
    case Cause::DiskFull: return "disque plein";
    case Cause::FileTooBig: return "taille de fichier maximale atteinte";
    case Cause::NameTooLong: return "nom trop long";
    case Cause::ReadOnly: return "accès refusé ou disque en lecture seule";
    case Cause::InTheWay: return "un dossier ou un fichier porte déjà ce nom";
    case Cause::Missing: return "dossier introuvable";
    default: return err == EIO ? "erreur du disque" : std::strerror(err);
  }
}

bool isLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

fs::path folderOf(const std::string& target) {
  const fs::path p(target);
  return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

}  // namespace

std::string temporaryPrefix(const std::string& target) {
  return "." + fs::path(target).filename().string() + kTempMarker;
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

DurableFile::DurableFile(std::string target, Placement placement, std::string subject, std::string untouched,
                         FaultPlan* faults)
    : target_(std::move(target)),
      subject_(std::move(subject)),
      untouched_(std::move(untouched)),
      placement_(placement),
      faults_(faults) {
  ignoreFileSizeLimitSignal();
  // A name near the system's limit would make the temporary name too long; such files get a
  // temporary name of their own (sweepTemporaryFiles() does not look for it: bases have
  // shorter names).
  const std::string name = fs::path(target_).filename().string();
  const std::string own = name.size() + 24 > 255 ? std::string(kTempMarker) : temporaryPrefix(target_);
  const std::string prefix = (folderOf(target_) / own).string();
  std::random_device rd;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = prefix + std::to_string(rd() % 1000000);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int err = errno;
    if (err == EACCES || err == EROFS || err == EPERM)
      throw FileFault(kCannotOpen, subject_ + " : le dossier est en lecture seule ; " + untouched_ + ".",
                      Cause::ReadOnly, context());
    if (err == ENOENT || err == ENOTDIR)
      throw FileFault(kPathNotFound, subject_ + " : le dossier est introuvable ; " + untouched_ + ".",
                      err == ENOENT ? Cause::Missing : Cause::InTheWay, context());
    fail("création du fichier temporaire impossible", err);
  }
}

DurableFile::~DurableFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!placed_) ::unlink(temp_.c_str());
}

ErrorContext DurableFile::context() const {
  return aboutBase(fs::path(target_).filename().string());
}

void DurableFile::fail(const std::string& what, int err) const {
  throw FileFault(kDiskIo, subject_ + " : " + what + " (" + reason(err) + ") ; " + untouched_ + ".",
                  causeOfSystemError(err), context());
}

void DurableFile::step(bool isWrite) {
  FaultPlan* f = faults_;
  if (!f) return;
  const int n = isWrite ? ++f->writes : ++f->syncs;
  if (f->atStep) f->atStep(isWrite ? "write" : "sync", n);
  const int err = f->error != 0 ? f->error : EIO;
  if (isWrite && f->failWrite == n) fail("écriture impossible (simulée)", err);
  if (!isWrite && f->failSync == n) fail("synchronisation impossible (simulée)", err);
}

void DurableFile::write(std::span<const uint8_t> bytes) {
  step(true);
  const uint8_t* data = bytes.data();
  size_t len = bytes.size();
  while (len > 0) {
    const ssize_t n = ::write(fd_, data, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("écriture impossible", n < 0 ? errno : EIO);
    data += n;
    len -= static_cast<size_t>(n);
  }
}

void DurableFile::setMode(mode_t mode, uid_t owner, gid_t group) {
  if (::fchmod(fd_, mode & 07777) != 0) fail("copie des permissions impossible", errno);
  // Only root may give a file away; otherwise the file becomes ours, as a copy would.
  if ((owner != ::geteuid() || group != ::getegid()) && ::fchown(fd_, owner, group) != 0) errno = 0;
}

DurableFile::Placed DurableFile::place() {
  step(false);
  if (::fsync(fd_) != 0) fail("synchronisation impossible", errno);
  if (placement_ == Placement::ReplaceFile) {
    // Checked at the last moment: rename() would replace a link rather than follow it, but a
    // link stands there for a reason the user should hear about, and a folder cannot be replaced.
    if (isLink(target_))
      throw FileFault(kFileExists, subject_ + " : un lien symbolique porte ce nom ; il n'a pas été suivi ; " +
                                       untouched_ + ".", Cause::Link, context());
    if (isFolder(target_))
      throw FileFault(kFileExists, subject_ + " : un dossier porte ce nom ; " + untouched_ + ".", Cause::InTheWay,
                      context());
  }
  if (placement_ != Placement::CreateNew) {
    if (::rename(temp_.c_str(), target_.c_str()) != 0) fail("remplacement impossible", errno);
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
    if (e == EEXIST && isLink(target_))
      throw FileFault(kFileExists, subject_ + " : un lien symbolique porte ce nom ; il n'a pas été suivi ; " +
                                       untouched_ + ".", Cause::Link, context());
    if (e == EEXIST)
      throw FileFault(kFileExists, subject_ + " : le fichier existe déjà ; il n'a pas été remplacé.",
                      isFolder(target_) ? Cause::InTheWay : Cause::Unknown, context());
    if (e != 0) fail("mise en place impossible", e);
  }
  placed_ = true;
  struct stat st {};
  ::fstat(fd_, &st);
  ::close(fd_);
  fd_ = -1;
  // From here the new file is in place; syncing the folder makes the rename survive a power
  // cut. A failure here cannot undo the placement, so it is reported as it is.
  bool synced = false;
  const int dir = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    try {
      step(false);
      synced = ::fsync(dir) == 0;
    } catch (const Error&) {
      synced = false;
    }
    ::close(dir);
  }
  return {st, synced};
}

void sweepTemporaryFiles(const std::string& target) {
  const std::string prefix = temporaryPrefix(target);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folderOf(target), ec)) {
    const std::string n = e.path().filename().string();
    if (n.rfind(prefix, 0) == 0) fs::remove(e.path(), ec);
  }
}

void requireRegularFile(const std::string& path, const std::string& name) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;  // absence is the caller's to report
  if (S_ISDIR(st.st_mode)) throw Error(kInvalidFileName, "« " + path + " » est un dossier, pas une base.");
  if (!S_ISREG(st.st_mode))
    throw Error(kNotDatabase, "« " + name + " » n'est pas un fichier ordinaire (tube, périphérique…) : ce n'est pas une base Access.");
}

}  // namespace jet
