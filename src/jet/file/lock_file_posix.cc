#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "jet/file/file_fault.h"
#include "jet/file/lock_file.h"
#include "jet/util/error.h"

namespace jet {

// Access writes one 64-byte entry per user: machine name and user name, each NUL-padded to
// 32 bytes.
BaseLock::BaseLock(const std::string& basePath, const std::string& baseName) : path_(lockFilePath(basePath)) {
  const std::string quoted = "« " + baseName + " »";
  const ErrorContext context = aboutBase(baseName);
  for (int attempt = 0; attempt < 5; ++attempt) {
    int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;
    }
    if (fd < 0) {
      const int err = errno;
      if (err == EACCES || err == EROFS || err == EPERM)
        throw FileFault(kCannotOpen, "Le dossier de la base " + quoted + " est en lecture seule : Quillon ne peut pas y écrire.",
                        Cause::ReadOnly, context);
      throw FileFault(kCannotOpen, "Impossible de créer le fichier de verrouillage de la base " + quoted + " : " +
                                       std::strerror(err) + ".", causeOfSystemError(err), context);
    }
    struct Guard {
      int fd;
      ~Guard() {
        if (fd >= 0) ::close(fd);
      }
    } guard{fd};
    // Another program's byte-range lock (Access under Wine, another engine) says it has the
    // base open.
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) throw baseInUse(baseName);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) throw baseBeingChanged(baseName);
    // The file may have been removed by its previous owner between our open and our lock.
    struct stat a {}, b {};
    if (::fstat(fd, &a) != 0 || ::stat(path_.c_str(), &b) != 0 || a.st_ino != b.st_ino || a.st_dev != b.st_dev)
      continue;
    struct flock wr {};
    wr.l_type = F_WRLCK;
    wr.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &wr) != 0) throw baseInUse(baseName);
    // Ours now, fresh or stale: it names us alone.
    char entry[64] = {};
    std::memcpy(entry, "QUILLON", 7);
    std::memcpy(entry + 32, "Admin", 5);
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, entry, sizeof entry, 0) != static_cast<ssize_t>(sizeof entry)) {
      const int err = errno;
      ::unlink(path_.c_str());
      throw Error(kDiskIo, "Base " + quoted + " : écriture du fichier de verrouillage impossible (" +
                               std::strerror(err) + ") ; la base n'a pas été modifiée.");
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
