#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "jet/file/durable_file.h"
#include "jet/file/file_fault.h"
#include "jet/file/lock_file.h"
#include "jet/file/system_posix.h"
#include "jet/util/error.h"
#include "jet/util/paths.h"

namespace jet {

namespace {

// What stands at the lock file's name when it is not a regular file of one name: refused with
// the true reason, naming the lock file, before anything is written (a link planted there would
// make us write our entry into whatever it leads to, a second name into a file elsewhere).
[[noreturn]] void refuseLockName(const std::string& lockName, const std::string& quoted, Cause cause,
                                 const ErrorContext& context) {
  const std::string lock = "« " + lockName + " »";
  std::string what;
  switch (cause) {
    case Cause::Link: what = "un lien symbolique porte le nom du fichier de verrouillage " + lock; break;
    case Cause::HardLink: what = "le fichier de verrouillage " + lock + " a plusieurs noms (liens physiques)"; break;
    default: what = "un dossier ou un fichier spécial (tube, périphérique) porte le nom du fichier de verrouillage " + lock;
  }
  throw FileFault(kCannotOpen, "Base " + quoted + " : " + what + " : supprimez-le, puis recommencez ; la base n'a pas été modifiée.",
                  cause, context)
      .aboutLockFile(lockName);
}

}  // namespace

// Access writes one 64-byte entry per user: machine name and user name, each NUL-padded to
// 32 bytes. The lock file is opened without ever following a link at its name, and only a
// regular file of one name is taken.
BaseLock::BaseLock(const std::string& basePath, const std::string& baseName) : path_(lockFilePath(basePath)) {
  const std::string quoted = "« " + baseName + " »";
  const std::string lockName = fileNameOf(path_);
  const ErrorContext context = aboutBase(baseName);
  // The entry's write under a file-size limit must fail as an error, not end the process.
  ignoreFileSizeLimitSignal();
  for (int attempt = 0; attempt < 5; ++attempt) {
    int fd = posix::openNoFollow(path_, O_RDWR);
    if (fd < 0 && errno == ENOENT) {
      fd = posix::openNoFollow(path_, O_RDWR | O_CREAT | O_EXCL, 0666);
      if (fd < 0 && errno == EEXIST) continue;  // made meanwhile, or a link planted: looked at again
    }
    if (fd < 0) {
      const int err = errno;
      if (err == ELOOP || err == EMLINK) refuseLockName(lockName, quoted, Cause::Link, context);
      if (err == EISDIR || err == ENXIO) refuseLockName(lockName, quoted, Cause::InTheWay, context);
      if (err == EACCES || err == EROFS || err == EPERM)
        throw FileFault(kCannotOpen, "Le dossier de la base " + quoted + " est en lecture seule : Quillon ne peut pas y écrire.",
                        Cause::ReadOnly, context);
      Cause cause = causeOfSystemError(err);
      if (cause == Cause::NameTooLong) cause = tooLongCause(path_);
      throw FileFault(kCannotOpen, "Impossible de créer le fichier de verrouillage de la base " + quoted + " : " +
                                       systemErrorReason(err) + ".", cause, context);
    }
    struct Guard {
      int fd;
      ~Guard() {
        if (fd >= 0) ::close(fd);
      }
    } guard{fd};
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) continue;
    if (!S_ISREG(mine.st_mode)) refuseLockName(lockName, quoted, Cause::InTheWay, context);
    if (mine.st_nlink > 1) refuseLockName(lockName, quoted, Cause::HardLink, context);
    // Another program's byte-range lock (Access under Wine, another engine) says it has the
    // base open.
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) throw baseInUse(baseName);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) throw baseBeingChanged(baseName);
    // The file may have been removed by its previous owner between our open and our lock.
    struct stat atName {};
    if (::lstat(path_.c_str(), &atName) != 0 || mine.st_ino != atName.st_ino || mine.st_dev != atName.st_dev) continue;
    struct flock wr {};
    wr.l_type = F_WRLCK;
    wr.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &wr) != 0) throw baseInUse(baseName);
    // Ours now, fresh or stale: it names us alone.
    char entry[64] = {};
    std::memcpy(entry, "QUILLON", 7);
    std::memcpy(entry + 32, "Admin", 5);
    errno = 0;
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, entry, sizeof entry, 0) != static_cast<ssize_t>(sizeof entry)) {
      // A short write without an error number is a full disk.
      const int err = errno != 0 ? errno : ENOSPC;
      ::unlink(path_.c_str());
      throw FileFault(kDiskIo, "Base " + quoted + " : écriture du fichier de verrouillage impossible (" +
                                   systemErrorReason(err) + ") ; la base n'a pas été modifiée.",
                      causeOfSystemError(err), context);
    }
    handle_ = guard.fd;
    guard.fd = -1;
    return;
  }
  throw baseBeingChanged(baseName);
}

BaseLock::~BaseLock() {
  ::unlink(path_.c_str());             // still under our lock: nobody else holds it
  ::close(static_cast<int>(handle_));  // releases flock and fcntl locks
}

}  // namespace jet
