#include "sources/list_base.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "app/shared_state.h"
#include "jet/file/file_fault.h"
#include "jet/file/folder_ops.h"
#include "jet/file/lock_file.h"
#include "jet/util/error.h"
#include "platform/dao.h"
#include "platform/error_messages.h"
#include "platform/program_folder.h"
#include "platform/record_writes.h"
#include "platform/wine_paths.h"
#include "platform/safe_write.h"

namespace fs = std::filesystem;

namespace sources {

namespace {

const QString kTable1 = QStringLiteral("table1");

fs::path local(const QString& path) { return fs::path(path.toStdU16String()); }

WriteOutcome stopped(int error, const QString& message) { return {false, error, message}; }

// The last field index of the list and its rows, within the shared grid's capacity.
int listLastField() { return std::clamp<int>(app::shared().activeBase.lastFieldIndex, 0, app::kGridFields - 1); }
int listRows() { return std::clamp<int>(app::shared().rowCount, 0, app::kGridRows); }

// True when no row of the list holds anything in fields `from` to `to`.
bool fieldsEmpty(int from, int to) {
  const app::TextGrid& grid = app::shared().dataGrid;
  for (int r = 0; r < listRows(); ++r)
    for (int f = from; f <= to; ++f) {
      const QString& cell = grid.at(r, f);
      if (!cell.isEmpty() && cell != u' ') return false;
    }
  return true;
}

// The append itself; `shown` is the base as the user knows it, for the messages.
WriteOutcome appendList(const QString& path, const QString& shown, bool newBase) {
  app::SharedState& s = app::shared();
  const QString table = s.activeBase.tableName;
  const int last = listLastField();
  const int rows = listRows();
  const QString nothing = newBase ? QStringLiteral("la base n'a pas été créée.")
                                  : QStringLiteral("aucune donnée n'a été ajoutée.");
  std::unique_ptr<dao::Database> db;
  std::unique_ptr<dao::Recordset> rs;
  try {
    db = dao::Database::open(path);
    db->requireWritable();
    rs = db->openRecordset(table, dao::dbOpenTable);
    int lastWritten = last;
    if (rs->fieldCount() <= last) {
      // The blank last field of a list needs no field of its own; data does.
      if (!fieldsEmpty(rs->fieldCount(), last))
        return stopped(jet::kItemNotFound,
                       QStringLiteral("La table « %1 » de la base %2 n'a que %3 champs et la liste en compte %4 : %5")
                           .arg(table, shown)
                           .arg(rs->fieldCount())
                           .arg(last + 1)
                           .arg(nothing));
      lastWritten = rs->fieldCount() - 1;
    }
    for (int r = 0; r < rows; ++r) {
      for (int f = 0; f <= last; ++f) {
        QString& cell = s.dataGrid.at(r, f);
        if (cell.isEmpty()) cell = QStringLiteral(" ");
      }
      rs->addNew();
      // A value the field cannot take leaves the field at its default.
      platform::setFields(*rs, lastWritten + 1, [&](int f) { return s.dataGrid.at(r, f); },
                          {jet::kConversion, jet::kZeroLength});
      rs->update();
    }
    rs->close();
    db->close();
    return {true, 0, {}};
  } catch (const jet::Error& e) {
    platform::rollbackQuietly(rs.get());
    switch (e.number()) {
      case jet::kDuplicateKey:
        return stopped(e.number(), QStringLiteral("la base cible n'est pas vide , écriture impossible. "));
      case jet::kInvalidFileName:
        if (!newBase) return stopped(e.number(), QStringLiteral("Veuillez sélectionner la base à compléter. "));
        break;
      default:
        break;
    }
    return stopped(e.number(), QStringLiteral("L'écriture dans la table « %1 » de la base %2 s'est arrêtée car %3 : %4")
                                   .arg(table, shown, platform::failureReasonWithNumber(e), nothing));
  }
}

// The template's bytes written whole at `to` (`ifPresent`: replace what is there, or keep it:
// Existed); a link at `to` is refused. The copy is the user's base: written with the usual
// permissions, whatever the installed template's.
platform::Written copyTemplate(const QString& from, const QString& to, platform::IfPresent ifPresent) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return {platform::Written::Failed, QStringLiteral("la base modèle ne peut pas être lue")};
  const QByteArray bytes = source.readAll();
  if (source.error() != QFileDevice::NoError)
    return {platform::Written::Failed, QStringLiteral("la base modèle ne peut pas être lue")};
  return platform::writeWholeFile(to, bytes, ifPresent);
}

QString templateMissing(const QString& from, const QString& targetBase) {
  return QStringLiteral("La base modèle %1 est introuvable : la base %2 n'a pas été créée.")
      .arg(platform::dosPath(from), platform::dosPath(targetBase));
}

QString notCopied(const QString& targetBase, const QString& reason) {
  return QStringLiteral("La base modèle n'a pas pu être copiée vers %1, car %2 : la base n'a pas été créée.")
      .arg(platform::dosPath(targetBase), reason);
}

}  // namespace

QString templateFileName(int lastFieldIndex) {
  if (lastFieldIndex < 10) return QStringLiteral("base10.mdb");
  if (lastFieldIndex < 20) return QStringLiteral("base20.mdb");
  if (lastFieldIndex < 40) return QStringLiteral("base40.mdb");
  return QStringLiteral("base50.mdb");
}

QString chooseTemplate() { return platform::programFile(templateFileName(app::shared().activeBase.lastFieldIndex)); }

QString newBaseName(const QString& name) {
  const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  const qsizetype dot = name.lastIndexOf(u'.');
  // A dot that starts the file name begins a name, not an extension.
  if (dot > slash + 1) return name.left(dot) + QStringLiteral(".mdb");
  return name + QStringLiteral(".mdb");
}

WriteOutcome copyTemplateBase(const QString& targetBase) {
  const QString from = chooseTemplate();
  if (!QFileInfo(from).isFile()) return stopped(jet::kFileNotFound, templateMissing(from, targetBase));
  const platform::Written copied = copyTemplate(from, targetBase, platform::IfPresent::Replace);
  if (!copied.done()) return stopped(jet::kDiskIo, notCopied(targetBase, copied.reason));
  app::shared().activeBase.tableName = kTable1;
  return {true, 0, {}};
}

WriteOutcome writeListRecords(const QString& targetBase) {
  return appendList(targetBase, platform::dosPath(targetBase), false);
}

WriteOutcome createListBase(const QString& targetBase) {
  const int last = app::shared().activeBase.lastFieldIndex;
  const QString shown = platform::dosPath(targetBase);
  // The list's last field is the blank one; the fields before it need a field each.
  if (last > kLargestTemplateFields)
    return stopped(jet::kItemNotFound, QStringLiteral("La liste compte %1 champs et la plus grande base modèle n'en "
                                                      "offre que %2 : la base %3 n'a pas été créée.")
                                           .arg(last)
                                           .arg(kLargestTemplateFields)
                                           .arg(shown));
  const QString from = chooseTemplate();
  if (!QFileInfo(from).isFile()) return stopped(jet::kFileNotFound, templateMissing(from, targetBase));
  if (platform::isLink(targetBase))
    return stopped(jet::kFileExists, notCopied(targetBase, platform::causeReason(jet::Cause::Link)));
  const QFileInfo target(targetBase);
  // The lock of the base to be, held for the whole creation: never over a base another writer
  // holds (3045), and another Quillon tidying the folder leaves the new base being made alone.
  std::optional<jet::BaseLock> lock;
  try {
    lock.emplace(targetBase.toStdString(), target.fileName().toStdString());
  } catch (const jet::Error& e) {
    return stopped(e.number(), notCopied(targetBase, platform::failureReasonWithNumber(e)));
  }
  // The copy is made beside the target under a name nobody can foresee, created only if
  // nothing stands there: a link planted in advance is never followed.
  QString temporary;
  for (int attempt = 0; attempt < 20 && temporary.isEmpty(); ++attempt) {
    const QString name = target.dir().filePath(QStringLiteral(".%1.quillon-nouvelle-%2.mdb")
                                                   .arg(target.fileName())
                                                   .arg(QRandomGenerator::system()->bounded(100000000)));
    const platform::Written copied = copyTemplate(from, name, platform::IfPresent::Keep);
    if (copied.state == platform::Written::Failed) return stopped(jet::kDiskIo, notCopied(targetBase, copied.reason));
    if (copied.done()) temporary = name;
  }
  if (temporary.isEmpty()) return stopped(jet::kDiskIo, notCopied(targetBase, platform::causeReason(jet::Cause::InTheWay)));
  app::shared().activeBase.tableName = kTable1;
  WriteOutcome written = appendList(temporary, targetBase, true);
  std::error_code ec;
  if (written.complete) {
    try {
      if (platform::isLink(targetBase)) throw jet::FileFault(jet::kFileExists, "lien", jet::Cause::Link);
      const int err = jet::renameName(temporary.toStdString(), targetBase.toStdString());
      if (err == 0) {
        jet::syncFolder(target.path().toStdString());
        return written;
      }
      written = stopped(jet::kDiskIo, QStringLiteral("La nouvelle base n'a pas pu prendre la place de %1, car %2 : la "
                                                     "base n'a pas été créée.")
                                          .arg(shown, platform::causeReason(jet::causeOfSystemError(err))));
    } catch (const jet::Error& e) {
      written = stopped(e.number(), QStringLiteral("La nouvelle base n'a pas pu prendre la place de %1, car %2 : la "
                                                   "base n'a pas été créée.")
                                        .arg(shown, platform::failureReasonWithNumber(e)));
    }
  }
  fs::remove(local(temporary), ec);
  return written;
}

}  // namespace sources
