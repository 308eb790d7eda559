/*
 * Builds the contents and paths of a pupil group's two files and writes them as one set.
 * nextGroupStem proposes the stem from the names already in the folder, namesFileBytes and
 * parameterFileBytes give the bytes, and groupFiles joins folder and stem into both paths.
 * writeGroupFiles passes both contents to platform::writeFileSet and turns its failure into a
 * French message.
 */
#include "pupils/group_files.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "editor/list_output.h"
#include "platform/error_messages.h"
#include "platform/safe_write.h"
#include "platform/wine_paths.h"
#include "pupils/item_names.h"

namespace pupils {

namespace {

QByteArray nameRecord(const QString& label) {
  // Cutting after the encoding keeps every record at 18 bytes: "DUPONT" gives 6 bytes, then 12
  // blanks are appended.
  QByteArray record = editor::toWindows1252(label).left(kNameRecordSize);
  record.append(kNameRecordSize - record.size(), ' ');
  return record;
}

}  // namespace

QString nextGroupStem(const QStringList& fileNames) {
  static const QRegularExpression group(QStringLiteral("^GROUPE([0-9]{1,9})\\.(dat|par)$"),
                                        QRegularExpression::CaseInsensitiveOption);
  // Starting at 0 means that no matching name gives GROUPE01; GROUPE07.dat and GROUPE12.par give
  // GROUPE13, and the nine-digit cap keeps the number and its increment within long long.
  long long highest = 0;
  for (const QString& name : fileNames) {
    const QRegularExpressionMatch m = group.match(name);
    if (m.hasMatch()) highest = std::max(highest, m.captured(1).toLongLong());
  }
  // rightJustified only pads: 3 gives "03", while 100 stays "100".
  return QStringLiteral("GROUPE") + QString::number(highest + 1).rightJustified(2, QLatin1Char('0'));
}

QByteArray namesFileBytes(const QStringList& labels) {
  QByteArray bytes;
  if (labels.isEmpty()) return bytes;
  bytes.reserve(labels.size() * kNameRecordSize);
  bytes += nameRecord(labels.last());
  // The test i + 1 < size stops before the last label, which was already written first.
  for (qsizetype i = 0; i + 1 < labels.size(); ++i) bytes += nameRecord(labels[i]);
  return bytes;
}

QByteArray parameterFileBytes(const QString& groupName) {
  return editor::toWindows1252(groupName) + QByteArrayLiteral("\r\n-\r\n 0 \r\n");
}

GroupFiles groupFiles(const QString& folder, const QString& stem) {
  // Passing the stem through safeName keeps refused characters and device names out of both paths.
  const QString base = childPath(folder, safeName(stem));
  return {base + QStringLiteral(".dat"), base + QStringLiteral(".par")};
}

bool groupFilesExist(const GroupFiles& files) {
  return QFileInfo::exists(files.names) || QFileInfo::exists(files.parameters);
}

QString writeGroupFiles(const GroupFiles& files, const QStringList& labels, const QString& groupName) {
  // The two files make one group: both are placed whole, or neither changes.
  const platform::Written set =
      platform::writeFileSet({{files.names, namesFileBytes(labels)}, {files.parameters, parameterFileBytes(groupName)}});
  if (set.done()) return {};
  const QString names = QFileInfo(files.names).fileName(), parameters = QFileInfo(files.parameters).fileName();
  // When writeFileSet reports something in notPutBack, the message does not promise that no file
  // changed; it appends that text instead.
  if (!set.notPutBack.isEmpty())
    return QStringLiteral("Les fichiers « %1 » et « %2 » n'ont pas pu être écrits, car %3 : le groupe n'est pas créé.\n%4")
        .arg(names, parameters, set.reason, set.notPutBack);
  return QStringLiteral("Les fichiers « %1 » et « %2 » n'ont pas pu être écrits, car %3 : le groupe n'est pas créé, "
                        "et aucun fichier du groupe n'a été modifié.")
      .arg(names, parameters, set.reason);
}

QString replaceGroupQuestion(const QString& stem) {
  return QStringLiteral("Les fichiers du groupe %1 existent déjà dans ce dossier.\n"
                        "Voulez-vous les remplacer ?")
      .arg(platform::quoteValue(stem));
}

}  // namespace pupils
