#include "platform/safe_write.h"

#include "jet/util/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "jet/file/durable_file.h"
#include "jet/file/file_fault.h"
#include "jet/file/lock_file.h"
#include "jet/util/paths.h"
#include "platform/error_messages.h"
#include "platform/program_folder.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

jet::FaultPlan* g_faults = nullptr;

// The engine takes paths in UTF-8 on every system (UTF-16 once on Windows).
std::string local(const QString& path) { return path.toStdString(); }

std::span<const uint8_t> span(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

Written failed(const jet::Error& e) { return {Written::Failed, failureReason(e)}; }
Written failed(jet::Cause cause) { return {Written::Failed, causeReason(cause)}; }

// What stands at `path` without following a link: refused (a link, a folder), or nothing to say.
std::optional<jet::Cause> refusedTarget(const QString& path) {
  std::error_code ec;
  const fs::file_type type = fs::symlink_status(jet::fsPath(local(path)), ec).type();
  if (type == fs::file_type::symlink) return jet::Cause::Link;
  if (type == fs::file_type::directory) return jet::Cause::InTheWay;
  return std::nullopt;
}

bool exists(const QString& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(jet::fsPath(local(path)), ec));
}

std::unique_ptr<jet::DurableFile> written(const QString& path, const QByteArray& bytes, jet::Placement placement) {
  const std::string name = QFileInfo(path).fileName().toStdString();
  auto out = std::make_unique<jet::DurableFile>(local(path), placement, "Fichier « " + name + " »",
                                                "le fichier n'a pas été écrit", g_faults);
  out->write(span(bytes));
  out->setMode(jet::newFileMode(), jet::processOwner(), jet::processGroup());
  return out;
}

// The previous files of a set, kept under hidden names until the new ones are all in place.
class Backups {
 public:
  ~Backups() {
    std::error_code ec;
    for (const auto& [target, backup] : kept_) fs::remove(backup, ec);
  }
  // False when an old file could not be kept aside (then nothing may be replaced).
  bool keep(const QString& path) {
    if (!exists(path)) return true;
    const fs::path target = jet::fsPath(local(path));
    for (int attempt = 0; attempt < 20; ++attempt) {
      // Built as a path: the name stays in the system's own characters (UTF-16 on Windows).
      fs::path name = ".";
      name += target.filename();
      name += ".quillon-ancien-";
      name += std::to_string(QRandomGenerator::global()->bounded(1000000));
      const fs::path backup = target.parent_path() / name;
      std::error_code ec;
      fs::create_hard_link(target, backup, ec);
      if (ec && ec != std::errc::file_exists) fs::copy_file(target, backup, ec);
      if (!ec) {
        kept_.emplace_back(target, backup);
        return true;
      }
      if (ec != std::errc::file_exists) return false;
    }
    return false;
  }
  // Puts back the old file of `path`, or removes the new one where there was none.
  void restore(const QString& path) {
    const fs::path target = jet::fsPath(local(path));
    std::error_code ec;
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->first != target) continue;
      fs::rename(it->second, target, ec);
      kept_.erase(it);
      return;
    }
    fs::remove(target, ec);
  }

 private:
  std::vector<std::pair<fs::path, fs::path>> kept_;
};

}  // namespace

Written writeWholeFile(const QString& path, const QByteArray& bytes, IfPresent ifPresent) {
  if (insideProgramFolder(path)) return {Written::Failed, programFolderReason()};
  if (const auto refused = refusedTarget(path)) return failed(*refused);
  if (ifPresent == IfPresent::Keep && exists(path)) return {Written::Existed, {}};
  try {
    written(path, bytes, ifPresent == IfPresent::Keep ? jet::Placement::CreateNew : jet::Placement::ReplaceUnlessLink)
        ->place();
  } catch (const jet::Error& e) {
    // Another program made the file between the check and the placement: it is kept.
    if (e.number() == jet::kFileExists && jet::causeOf(e) == jet::Cause::Unknown) return {Written::Existed, {}};
    return failed(e);
  }
  return {Written::Done, {}};
}

Written writeFileSet(const std::vector<PlannedFile>& files) {
  if (files.empty()) return {Written::Done, {}};
  for (const PlannedFile& f : files) {
    if (insideProgramFolder(f.path)) return {Written::Failed, programFolderReason()};
    if (const auto refused = refusedTarget(f.path)) return failed(*refused);
  }
  std::error_code ec;
  if (!fs::is_directory(jet::fsPath(local(QFileInfo(files.front().path).path())), ec)) return failed(jet::Cause::Missing);
  try {
    // Held while the set is placed: a second writer of the same folder is refused (3045).
    const QString folder = QFileInfo(files.front().path).path();
    const jet::BaseLock lock(local(folder + QStringLiteral("/.quillon-ensemble.mdb")),
                             QFileInfo(files.front().path).fileName().toStdString());
    std::vector<std::unique_ptr<jet::DurableFile>> outs;
    for (const PlannedFile& f : files) outs.push_back(written(f.path, f.bytes, jet::Placement::ReplaceUnlessLink));
    Backups backups;
    for (const PlannedFile& f : files)
      if (!backups.keep(f.path)) return failed(jet::Cause::DiskFull);
    for (size_t i = 0; i < outs.size(); ++i) {
      try {
        outs[i]->place();
      } catch (const jet::Error&) {
        for (size_t j = 0; j < i; ++j) backups.restore(files[j].path);
        throw;
      }
    }
  } catch (const jet::Error& e) {
    return failed(e);
  }
  return {Written::Done, {}};
}

Written makeFolder(const QString& path) {
  if (insideProgramFolder(path)) return {Written::Failed, programFolderReason()};
  try {
    return {jet::makeFolder(local(path), "Dossier « " + QFileInfo(path).fileName().toStdString() + " »") ? Written::Done
                                                                                                         : Written::Existed,
            {}};
  } catch (const jet::Error& e) {
    return failed(e);
  }
}

bool isLink(const QString& path) { return jet::isSymbolicLink(local(path)); }

void setWriteFaults(jet::FaultPlan* plan) { g_faults = plan; }

void ignoreFileSizeLimitSignal() { jet::ignoreFileSizeLimitSignal(); }

}  // namespace platform
