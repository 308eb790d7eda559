// What every system shares of DurableFile: the temporary file's name, the messages and the
// test hooks. The system's side is in durable_file_posix.cc and durable_file_windows.cc.
#include "jet/file/durable_file.h"

#include <cerrno>
#include <cstring>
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

void DurableFile::fail(const std::string& what, const std::string& reason, Cause cause) const {
  throw FileFault(kDiskIo, subject_ + " : " + what + " (" + reason + ") ; " + untouched_ + ".", cause, context());
}

std::string systemErrorReason(int err) {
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

std::string DurableFile::temporaryPrefixFor(const std::string& target) {
  // A name near the system's limit would make the temporary name too long; such files get a
  // temporary name of their own (sweepTemporaryFiles() does not look for it: bases have
  // shorter names).
  const std::string name = fileNameOf(target);
  const std::string own = name.size() + 24 > 255 ? std::string(kTempMarker) : temporaryPrefix(target);
  const fs::path p = fsPath(target);
  return utf8Path((p.has_parent_path() ? p.parent_path() : fs::path(".")) / fsPath(own));
}

AtName DurableFile::whatIsAtTarget() const {
  const AtName at = whatIsAt(target_);
  if (at == AtName::Link)
    throw FileFault(kFileExists, subject_ + " : un lien symbolique porte ce nom ; il n'a pas été suivi ; " +
                                     untouched_ + ".", Cause::Link, context());
  return at;
}

void DurableFile::refuseLinkOrFolder() const {
  // Checked at the last moment: a rename would replace a link rather than follow it, but a link
  // stands there for a reason the user should hear about, and a folder cannot be replaced.
  if (whatIsAtTarget() == AtName::Folder)
    throw FileFault(kFileExists, subject_ + " : un dossier porte ce nom ; " + untouched_ + ".", Cause::InTheWay,
                    context());
}

void DurableFile::refuseExisting() const {
  const AtName at = whatIsAtTarget();
  throw FileFault(kFileExists, subject_ + " : le fichier existe déjà ; il n'a pas été remplacé.",
                  at == AtName::Folder ? Cause::InTheWay : Cause::Unknown, context());
}

void DurableFile::step(bool isWrite) {
  FaultPlan* f = faults_;
  if (!f) return;
  const int n = isWrite ? ++f->writes : ++f->syncs;
  if (f->atStep) f->atStep(isWrite ? "write" : "sync", n);
  if (isWrite && f->failWrite == n) failOn("écriture impossible (simulée)", f->error);
  if (!isWrite && f->failSync == n) failOn("synchronisation impossible (simulée)", f->error);
}

void sweepTemporaryFiles(const std::string& target) {
  const std::string prefix = temporaryPrefix(target);
  const fs::path p = fsPath(target);
  const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
  for (const std::string& name : namesIn(utf8Path(folder)))
    if (name.rfind(prefix, 0) == 0) removeFile(utf8Path(folder / fsPath(name)));
}

}  // namespace jet
