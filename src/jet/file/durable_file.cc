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
  const fs::path p = fsPath(target);
  return utf8Path((p.has_parent_path() ? p.parent_path() : fs::path(".")) / fsPath(own));
}

std::filesystem::file_type DurableFile::typeAtTarget() const {
  std::error_code ec;
  const fs::file_type type = fs::symlink_status(fsPath(target_), ec).type();
  if (type == fs::file_type::symlink)
    throw FileFault(kFileExists, subject_ + " : un lien symbolique porte ce nom ; il n'a pas été suivi ; " +
                                     untouched_ + ".", Cause::Link, context());
  return type;
}

void DurableFile::refuseLinkOrFolder() const {
  // Checked at the last moment: a rename would replace a link rather than follow it, but a link
  // stands there for a reason the user should hear about, and a folder cannot be replaced.
  const fs::file_type type = typeAtTarget();
  if (type == fs::file_type::directory)
    throw FileFault(kFileExists, subject_ + " : un dossier porte ce nom ; " + untouched_ + ".", Cause::InTheWay,
                    context());
}

void DurableFile::refuseExisting() const {
  const fs::file_type type = typeAtTarget();
  throw FileFault(kFileExists, subject_ + " : le fichier existe déjà ; il n'a pas été remplacé.",
                  type == fs::file_type::directory ? Cause::InTheWay : Cause::Unknown, context());
}

int playStep(FaultPlan* f, Step s) {
  if (!f) return 0;
  static constexpr const char* kNames[] = {"write", "sync", "rename"};
  int& count = s == Step::Write ? f->writes : s == Step::Sync ? f->syncs : f->renames;
  const int fails = s == Step::Write ? f->failWrite : s == Step::Sync ? f->failSync : f->failRename;
  const int n = ++count;
  if (f->atStep) f->atStep(kNames[static_cast<int>(s)], n);
  if (fails != n) return 0;
  return f->error != 0 ? f->error : EIO;
}

Cause DurableFile::causeFor(int err) const {
  const Cause cause = causeOfSystemError(err);
  return cause == Cause::NameTooLong ? tooLongCause(target_) : cause;
}

void DurableFile::step(Step s) {
  const int err = playStep(faults_, s);
  if (err == 0) return;
  static constexpr const char* kWhat[] = {"écriture impossible (simulée)", "synchronisation impossible (simulée)",
                                          "remplacement impossible (simulé)"};
  fail(kWhat[static_cast<int>(s)], systemErrorReason(err), causeFor(err));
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
