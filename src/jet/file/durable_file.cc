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
    case Cause::PathTooLong: return "chemin trop long";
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
  return utf8Path(folderOf(target) / fsPath(own));
}

EntryType DurableFile::typeAtTarget() const {
  const EntryType at = entryAt(target_).type;
  if (at == EntryType::Link)
    throw FileFault(kFileExists, subject_ + " : un lien symbolique porte ce nom ; il n'a pas été suivi ; " +
                                     untouched_ + ".", Cause::Link, context());
  return at;
}

void DurableFile::refuseLinkOrFolder() const {
  // Checked at the last moment: a rename would replace a link rather than follow it, but a link
  // stands there for a reason the user should hear about, and a folder cannot be replaced.
  if (typeAtTarget() == EntryType::Folder)
    throw FileFault(kFileExists, subject_ + " : un dossier porte ce nom ; " + untouched_ + ".", Cause::InTheWay,
                    context());
}

void DurableFile::refuseExisting() const {
  const EntryType at = typeAtTarget();
  throw FileFault(kFileExists, subject_ + " : le fichier existe déjà ; il n'a pas été remplacé.",
                  at == EntryType::Folder ? Cause::InTheWay : Cause::Unknown, context());
}

SystemError playStep(FaultPlan* f, Step s) {
  if (!f) return 0;
  static constexpr const char* kNames[] = {"write", "sync", "rename"};
  int& count = s == Step::Write ? f->writes : s == Step::Sync ? f->syncs : f->renames;
  const int fails = s == Step::Write ? f->failWrite : s == Step::Sync ? f->failSync : f->failRename;
  const int n = ++count;
  if (f->atStep) f->atStep(kNames[static_cast<int>(s)], n);
  if (fails != n) return 0;
  return f->error != 0 ? f->error : kInputOutputError;
}

void DurableFile::step(Step s) {
  const SystemError err = playStep(faults_, s);
  if (err == 0) return;
  static constexpr const char* kWhat[] = {"écriture impossible (simulée)", "synchronisation impossible (simulée)",
                                          "remplacement impossible (simulé)"};
  failOn(kWhat[static_cast<int>(s)], err);
}

void sweepTemporaryFiles(const std::string& target) {
  const std::string prefix = temporaryPrefix(target);
  const fs::path folder = folderOf(target);
  for (const std::string& name : namesIn(utf8Path(folder)))
    if (name.rfind(prefix, 0) == 0) removeName(utf8Path(folder / fsPath(name)));
}

}  // namespace jet
