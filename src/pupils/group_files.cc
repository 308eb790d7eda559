#include "pupils/group_files.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

#include "editor/list_output.h"
#include "platform/wine_paths.h"
#include "pupils/item_names.h"

namespace pupils {

namespace {

QByteArray nameRecord(const QString& label) {
  QByteArray record = editor::toWindows1252(label).left(kNameRecordSize);
  record.append(kNameRecordSize - record.size(), ' ');
  return record;
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  file.setDirectWriteFallback(false);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

QString nextGroupStem(const QStringList& fileNames) {
  static const QRegularExpression group(QStringLiteral("^GROUPE([0-9]{1,9})\\.(dat|par)$"),
                                        QRegularExpression::CaseInsensitiveOption);
  long long highest = 0;
  for (const QString& name : fileNames) {
    const QRegularExpressionMatch m = group.match(name);
    if (m.hasMatch()) highest = std::max(highest, m.captured(1).toLongLong());
  }
  return QStringLiteral("GROUPE") + QString::number(highest + 1).rightJustified(2, QLatin1Char('0'));
}

QByteArray namesFileBytes(const QStringList& labels) {
  QByteArray bytes;
  if (labels.isEmpty()) return bytes;
  bytes.reserve(labels.size() * kNameRecordSize);
  bytes += nameRecord(labels.last());
  for (qsizetype i = 0; i + 1 < labels.size(); ++i) bytes += nameRecord(labels[i]);
  return bytes;
}

QByteArray parameterFileBytes(const QString& groupName) {
  return editor::toWindows1252(groupName) + QByteArrayLiteral("\r\n-\r\n 0 \r\n");
}

GroupFiles groupFiles(const QString& folder, const QString& stem) {
  const QString base = childPath(folder, safeName(stem));
  return {base + QStringLiteral(".dat"), base + QStringLiteral(".par")};
}

bool groupFilesExist(const GroupFiles& files) {
  return QFile::exists(files.names) || QFile::exists(files.parameters);
}

QString writeGroupFiles(const GroupFiles& files, const QStringList& labels, const QString& groupName) {
  const QString failed = QStringLiteral("Le fichier « %1 » n'a pas pu être écrit : le groupe n'est pas créé.");
  if (!writeWhole(files.names, namesFileBytes(labels))) return failed.arg(platform::dosPath(files.names));
  if (!writeWhole(files.parameters, parameterFileBytes(groupName))) return failed.arg(platform::dosPath(files.parameters));
  return {};
}

QString replaceGroupQuestion(const QString& stem) {
  return QStringLiteral("Les fichiers du groupe « %1 » existent déjà dans ce dossier.\n"
                        "Voulez-vous les remplacer ?")
      .arg(stem);
}

}  // namespace pupils
