// What every system shares of the lock file; the locking itself is in lock_file_posix.cc and
// lock_file_windows.cc.
#include "jet/file/lock_file.h"

#include "jet/file/file_fault.h"
#include "jet/util/paths.h"

namespace jet {

// replace_extension swaps only the last extension: "dir/Base.mdb" gives "dir/Base.ldb",
// "x.tar.mdb" gives "x.tar.ldb", and a name with no extension gets ".ldb" appended.
std::string lockFilePath(const std::string& basePath) {
  std::filesystem::path p = fsPath(basePath);
  p.replace_extension(".ldb");
  return utf8Path(p);
}

// Returns the error rather than throwing it, so callers write throw baseInUse(...); it shares
// kFileInUse with baseBeingChanged, and only the message tells them apart.
Error baseInUse(const std::string& baseName) {
  return Error(kFileInUse,
               "La base « " + baseName + " » est ouverte par un autre programme. Fermez ce programme, puis recommencez.",
               aboutBase(baseName));
}

Error baseBeingChanged(const std::string& baseName) {
  return Error(kFileInUse, "La base « " + baseName + " » est déjà en cours de modification.", aboutBase(baseName));
}

// Always throws. Any cause other than Link or HardLink, InTheWay included, gets the
// folder-or-special-file wording, and the fault carries the lock file's bare name.
void refuseLockName(const std::string& lockPath, const std::string& baseName, Cause cause) {
  const std::string lockName = fileNameOf(lockPath), lock = "« " + lockName + " »";
  std::string what;
  switch (cause) {
    case Cause::Link: what = "un lien symbolique porte le nom du fichier de verrouillage " + lock; break;
    case Cause::HardLink: what = "le fichier de verrouillage " + lock + " a plusieurs noms (liens physiques)"; break;
    default: what = "un dossier ou un fichier spécial (tube, périphérique) porte le nom du fichier de verrouillage " + lock;
  }
  throw FileFault(kCannotOpen, "Base « " + baseName + " » : " + what + " : supprimez-le, puis recommencez ; la base n'a pas été modifiée.",
                  cause, aboutBase(baseName))
      .aboutLockFile(lockName);
}

// The lock file could not be opened or created (kCannotOpen), whereas lockNotWritten reports a
// failed write (kDiskIo); both take their reason and cause from f.
void lockNotMade(const std::string& lockPath, const std::string& baseName, const SystemFailure& f) {
  throw FileFault(kCannotOpen, "Impossible de créer le fichier de verrouillage « " + fileNameOf(lockPath) + " » de la base « " +
                                   baseName + " » : " + f.reason + ".", f.cause, aboutBase(baseName));
}

void lockNotWritten(const std::string& baseName, const SystemFailure& f) {
  throw FileFault(kDiskIo, "Base « " + baseName + " » : écriture du fichier de verrouillage impossible (" + f.reason +
                               ") ; la base n'a pas été modifiée.", f.cause, aboutBase(baseName));
}

}  // namespace jet
