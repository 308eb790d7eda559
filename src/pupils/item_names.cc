#include "pupils/item_names.h"

#include "platform/error_messages.h"
#include "platform/wine_paths.h"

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
  QString safe = name.normalized(QString::NormalizationForm_C);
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
  return QStringLiteral("Le nom de l'élève %1 ne peut pas servir de nom de dossier ou de fichier : "
                        "rien n'est créé pour lui.")
      .arg(platform::quoteValue(shown));
}

QString typedFolderName(const QString& typed, const Tell& tell) {
  const QString name = safeName(typed);
  if (usableName(name)) return name;
  tell(QStringLiteral("Le nom %1 ne peut pas servir de nom de dossier : rien n'a été créé.")
           .arg(platform::quoteValue(typed)));
  return {};
}

QString stoppedMessage(const QString& path, const QString& reason) {
  return QStringLiteral("La création s'est arrêtée : « %1 » n'a pas pu être créé, car %2.\n"
                        "Ce qui a été créé avant reste en place.")
      .arg(platform::dosPath(path), reason);
}

QString skippedLine(const QString& label, const QString& reason) {
  return QStringLiteral("%1 : %2").arg(platform::quoteValue(label.trimmed()), reason);
}

QString skippedMessage(const QStringList& skippedLines) {
  const QString head = skippedLines.size() == 1
                           ? QStringLiteral("Création terminée, sauf pour 1 élève, pour qui rien n'a été créé :")
                           : QStringLiteral("Création terminée, sauf pour %1 élèves, pour qui rien n'a été créé :")
                                 .arg(skippedLines.size());
  return head + u'\n' + skippedLines.join(u'\n');
}

QString childPath(const QString& folder, const QString& name) {
  if (folder.endsWith(QLatin1Char('/'))) return folder + name;
  return folder + QLatin1Char('/') + name;
}

QString NameClaims::claim(const QString& name, const QString& label) {
  const auto it = owners_.constFind(name);
  if (it == owners_.constEnd()) {
    owners_.insert(name, label);
    return {};
  }
  return *it == label ? QString() : *it;
}

QString sameNameReason(const QString& earlierLabel) {
  return QStringLiteral("son nom de fichier est déjà celui de l'élève %1").arg(platform::quoteValue(earlierLabel.trimmed()));
}

platform::Written makeEmptyDocument(const QString& path) {
  // Keep: a pupil's existing work is never replaced.
  return platform::writeWholeFile(path, kEmptyDocument, platform::IfPresent::Keep);
}

}  // namespace pupils
