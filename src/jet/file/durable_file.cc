// What every system shares of DurableFile: the temporary file's name, the messages and the
// test hooks. The system's side is in durable_file_posix.cc and durable_file_windows.cc.
#include "jet/file/durable_file.h"

#include <filesystem>

#include "jet/util/error.h"
#include "jet/util/paths.h"

namespace fs = std::filesystem;

namespace jet {

namespace {
constexpr const char* kTempMarker = ".quillon-tmp-";
}  // namespace

std::string temporaryPrefix(const std::string& target) { return "." + fileNameOf(target) + kTempMarker; }

ErrorContext DurableFile::context() const { return aboutBase(fileNameOf(target_)); }

void DurableFile::fail(const std::string& what, const std::string& reason) const {
  throw Error(kDiskIo, subject_ + " : " + what + " (" + reason + ") ; " + untouched_ + ".", context());
}

void DurableFile::step(bool isWrite) {
  FaultPlan* f = faults_;
  if (!f) return;
  const int n = isWrite ? ++f->writes : ++f->syncs;
  if (f->atStep) f->atStep(isWrite ? "write" : "sync", n);
  if (isWrite && f->failWrite == n) fail("écriture impossible (simulée)", "erreur d'entrée-sortie");
  if (!isWrite && f->failSync == n) fail("synchronisation impossible (simulée)", "erreur d'entrée-sortie");
}

void sweepTemporaryFiles(const std::string& target) {
  const std::string prefix = temporaryPrefix(target);
  const fs::path p = fsPath(target);
  const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string n = utf8Path(e.path().filename());
    if (n.rfind(prefix, 0) == 0) fs::remove(e.path(), ec);
  }
}

}  // namespace jet
