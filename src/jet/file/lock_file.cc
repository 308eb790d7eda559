// What every system shares of the lock file; the locking itself is in lock_file_posix.cc and
// lock_file_windows.cc.
#include "jet/file/lock_file.h"

#include "jet/util/paths.h"

namespace jet {

std::string lockFilePath(const std::string& basePath) {
  std::filesystem::path p = fsPath(basePath);
  p.replace_extension(".ldb");
  return utf8Path(p);
}

Error baseInUse(const std::string& baseName) {
  return Error(kFileInUse,
               "La base « " + baseName + " » est ouverte par un autre programme. Fermez ce programme, puis recommencez.",
               aboutBase(baseName));
}

Error baseBeingChanged(const std::string& baseName) {
  return Error(kFileInUse, "La base « " + baseName + " » est déjà en cours de modification.", aboutBase(baseName));
}

}  // namespace jet
