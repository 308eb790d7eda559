/*
 * Writes files and folders through the jet engine and refuses any path in the program's folder.
 * writeWholeFile() places one file durably, writeFileSet() places several together, and
 * makeFolder() makes one folder. Before the first write into a folder in a run, tidyOnce() has the
 * engine finish or undo any interrupted set left there, then tells the user. Each result is a
 * Written with a state and a French reason. g_faults, set by setWriteFaults(), is handed to the
 * engine's placements and tidies.
 */
#include "platform/safe_write.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "jet/file/durable_file.h"
#include "jet/file/file_fault.h"
#include "jet/file/file_set.h"
#include "jet/file/file_system.h"
#include "jet/util/paths.h"
#include "platform/error_messages.h"
#include "platform/program_folder.h"
#include "platform/services.h"

namespace platform {

namespace {

jet::FaultPlan* g_faults = nullptr;

// The engine takes paths in UTF-8 on every system (UTF-16 once on Windows).
std::string local(const QString& path) { return path.toStdString(); }

// This is a view over the array's bytes, valid only while the QByteArray lives. writeFileSet's
// spans point into the callers' PlannedFile bytes.
std::span<const uint8_t> span(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

Written failed(const jet::Error& e) { return {Written::Failed, failureReason(e), {}}; }
Written failed(jet::Cause cause) { return {Written::Failed, causeReason(cause), {}}; }

QString folderOf(const QString& path) { return QFileInfo(path).path(); }

// What stands at `path` without following a link: refused (a link, a folder, a read-only file
// to replace), or nothing to say.
std::optional<jet::Cause> refusedTarget(const QString& path, IfPresent ifPresent) {
  const jet::Entry e = jet::entryAt(local(path));
  if (e.type == jet::EntryType::Link) return jet::Cause::Link;
  if (e.type == jet::EntryType::Folder || e.type == jet::EntryType::Other) return jet::Cause::InTheWay;
  // A read-only file is refused only when it would be replaced. With IfPresent::Keep it leads to
  // Written::Existed instead.
  if (e.type == jet::EntryType::File && e.readOnly && ifPresent == IfPresent::Replace) return jet::Cause::ReadOnlyFile;
  return std::nullopt;
}

bool exists(const QString& path) { return jet::entryAt(local(path)).type != jet::EntryType::None; }

QString listed(const std::vector<std::string>& names) {
  QStringList quoted;
  for (const std::string& n : names) quoted << QString::fromStdString(n);
  // No name gives an empty text, [a] gives "a", and [a, b, c] gives "a, b et c".
  if (quoted.size() < 2) return quoted.join(QString());
  const QString last = quoted.takeLast();
  return quoted.join(QStringLiteral(", ")) + QStringLiteral(" et ") + last;
}

QString notPutBackSentence(const std::vector<std::pair<std::string, std::string>>& notPutBack) {
  QStringList parts;
  for (const auto& [name, why] : notPutBack)
    parts << QStringLiteral("« %1 » (%2)").arg(QString::fromStdString(name), QString::fromStdString(why));
  return QStringLiteral("Ces fichiers n'ont pas pu être remis dans leur état d'avant : %1.")
      .arg(parts.join(QStringLiteral(", ")));
}

// What the user must hear of a tidying: an interrupted set, finished or put back.
QString tidiedMessage(const jet::Tidied& t) {
  // No interrupted set was found: the text is empty and tell() shows no box.
  if (t.set == jet::Tidied::Set::None) return {};
  const QString files = listed(t.files);
  if (t.set == jet::Tidied::Set::Finished)
    return QStringLiteral("L'écriture de %1 a été interrompue juste avant la fin : les nouveaux fichiers étaient "
                          "complets, ils ont été gardés.")
        .arg(files);
  // hadEarlier tells whether the files from before the write were restored or only the newly
  // placed ones were removed.
  QString text = t.hadEarlier ? QStringLiteral("L'écriture de %1 a été interrompue : les fichiers d'avant ont été remis.")
                              : QStringLiteral("L'écriture de %1 a été interrompue : les fichiers qu'elle avait déjà "
                                               "placés ont été retirés, le dossier est comme avant.");
  text = text.arg(files);
  if (!t.notPutBack.empty()) text += u'\n' + notPutBackSentence(t.notPutBack);
  return text;
}

void tell(const jet::Tidied& t) {
  const QString text = tidiedMessage(t);
  if (!text.isEmpty()) services().messageBox(text, {}, Buttons::Ok, Icon::Exclamation);
}

// The first write of the run into a folder tidies it; later ones find it tidy.
void tidyOnce(const QString& folder) {
  static QSet<QString> tidied;
  const QString key = QDir(folder).absolutePath();
  // The key is inserted before tidying, so a folder is tidied at most once per run, whatever the
  // tidy reports.
  if (tidied.contains(key)) return;
  tidied.insert(key);
  tell(jet::tidyFolder(local(folder), g_faults));
}

// The folder's sync failed once the file was in place: it is there, but a power cut could lose it.
QString notSynced(jet::SystemError err, const QString& folder) {
  const jet::Cause cause = jet::failureOf(err, local(folder)).cause;
  return QStringLiteral("le nouveau fichier est en place, mais le disque n'a pas confirmé son enregistrement (%1)")
      .arg(cause == jet::Cause::Unknown ? QStringLiteral("synchronisation du dossier impossible") : causeReason(cause));
}

}  // namespace

Written writeWholeFile(const QString& path, const QByteArray& bytes, IfPresent ifPresent) {
  // The program-folder check comes first, before the folder is tidied or the target is looked at.
  if (insideProgramFolder(path)) return {Written::Failed, programFolderReason()};
  tidyOnce(folderOf(path));
  // This check comes after tidying, so a file put back by the tidy is what is judged.
  if (const auto refused = refusedTarget(path, ifPresent)) return failed(*refused);
  if (ifPresent == IfPresent::Keep && exists(path)) return {Written::Existed, {}, {}};
  try {
    const std::string name = QFileInfo(path).fileName().toStdString();
    // Keep only creates a new file; Replace replaces what is there unless it is a link.
    jet::DurableFile out(local(path),
                         ifPresent == IfPresent::Keep ? jet::Placement::CreateNew : jet::Placement::ReplaceUnlessLink,
                         "Fichier « " + name + " »", "le fichier n'a pas été écrit", g_faults);
    out.write(span(bytes));
    out.setMode(jet::newFileMode(), jet::processOwner(), jet::processGroup());
    // The file is in place but the folder's sync failed. This is reported as Failed, with a reason
    // that says the file is there.
    if (const jet::DurableFile::Placed placed = out.place(); !placed.folderSynced)
      return {Written::Failed, notSynced(placed.folderError, folderOf(path)), {}};
  } catch (const jet::Error& e) {
    // Another program made the file between the check and the placement: it is kept.
    if (e.number() == jet::kFileExists && jet::causeOf(e) == jet::Cause::Unknown) return {Written::Existed, {}, {}};
    return failed(e);
  }
  return {Written::Done, {}, {}};
}

Written writeFileSet(const std::vector<PlannedFile>& files) {
  if (files.empty()) return {Written::Done, {}, {}};
  // Every path is checked before any file is written, so a single path in the program's folder
  // stops the whole set. An empty set writes nothing and counts as Done.
  for (const PlannedFile& f : files)
    if (insideProgramFolder(f.path)) return {Written::Failed, programFolderReason()};
  std::vector<jet::SetFile> set;
  for (const PlannedFile& f : files) set.push_back({local(f.path), span(f.bytes)});
  jet::Tidied tidied;
  Written w{Written::Done, {}, {}};
  try {
    jet::placeFileSet(set, tidied, g_faults);
  } catch (const jet::SetFault& e) {
    w = failed(e);
    if (!e.notPutBack().empty()) w.notPutBack = notPutBackSentence(e.notPutBack());
  } catch (const jet::Error& e) {
    w = failed(e);
  }
  // The user is told after success and failure alike, so they hear what the engine put back or
  // finished.
  tell(tidied);
  return w;
}

Written makeFolder(const QString& path) {
  if (insideProgramFolder(path)) return {Written::Failed, programFolderReason()};
  tidyOnce(folderOf(path));
  try {
    const bool made = jet::makeFolder(local(path), "Dossier « " + QFileInfo(path).fileName().toStdString() + " »");
    // An existing folder gives Existed rather than Failed, and installMessageLog accepts both.
    return {made ? Written::Done : Written::Existed, {}, {}};
  } catch (const jet::Error& e) {
    return failed(e);
  }
}

QString tidyFolder(const QString& folder) {
  if (folder.isEmpty()) return {};
  // Unlike tidyOnce(), this always tidies, shows the message and also returns it. An empty folder
  // name does nothing.
  const jet::Tidied t = jet::tidyFolder(local(folder), g_faults);
  tell(t);
  return tidiedMessage(t);
}

bool isLink(const QString& path) { return jet::isSymbolicLink(local(path)); }

void setWriteFaults(jet::FaultPlan* plan) { g_faults = plan; }

void ignoreFileSizeLimitSignal() { jet::ignoreFileSizeLimitSignal(); }

}  // namespace platform
