#include "pupils/item_names.h"
#include "platform/wine_paths.h"

#include <QFile>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace pupils {

namespace {

bool refusedInNames(QChar c) {
  switch (c.unicode()) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
      return true;
    default:
      return c.category() == QChar::Other_Control;
  }
}

}  // namespace

QString safeName(const QString& name) {
  QString safe = name;
  for (QChar& c : safe) {
    if (refusedInNames(c)) c = QLatin1Char('_');
  }
  return safe;
}

bool usableName(const QString& name) {
  const QString bare = name.trimmed();
  return !bare.isEmpty() && bare != QStringLiteral(".") && bare != QStringLiteral("..");
}

QString refusedNameMessage(const QString& label) {
  const QString shown = label.trimmed();
  if (shown.isEmpty())
    return QStringLiteral("Un élève coché n'a pas de nom : rien n'est créé pour lui.");
  return QStringLiteral("Le nom de l'élève « %1 » ne peut pas servir de nom de dossier ou de fichier : "
                        "rien n'est créé pour lui.")
      .arg(shown);
}

QString stoppedMessage(const QString& path) {
  return QStringLiteral("La création s'est arrêtée : « %1 » n'a pas pu être créé.\n"
                        "Ce qui a été créé avant reste en place.")
      .arg(platform::dosPath(path));
}

QString childPath(const QString& folder, const QString& name) {
  if (folder.endsWith(QLatin1Char('/'))) return folder + name;
  return folder + QLatin1Char('/') + name;
}

Made makeFolder(const QString& path) {
  std::error_code error;
  if (std::filesystem::create_directory(path.toStdU16String(), error)) return Made::Created;
  return !error || error == std::errc::file_exists ? Made::Existed : Made::Failed;
}

Made makeEmptyDocument(const QString& path) {
  QFile file(path);
  // NewOnly: created here or not at all, so a pupil's existing work is never truncated.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    return QFile::exists(path) ? Made::Existed : Made::Failed;
  }
  if (file.write(kEmptyDocument) != kEmptyDocument.size() || !file.flush()) {
    file.close();
    file.remove();
    return Made::Failed;
  }
  file.close();
  return Made::Created;
}

}  // namespace pupils
