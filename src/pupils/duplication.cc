#include "pupils/duplication.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

#include "pupils/item_names.h"
#include "platform/wine_paths.h"

namespace pupils {

NameParts splitFileName(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot <= 0) return {fileName, QString()};
  return {fileName.left(dot), fileName.mid(dot)};
}

DuplicationPlan planCopies(const QString& source, const QString& destination, const QString& prefix,
                           const QStringList& labels) {
  DuplicationPlan plan;
  plan.source = source;
  QFile file(source);
  if (file.open(QIODevice::ReadOnly)) plan.bytes = file.readAll();
  if (!file.isOpen() || file.error() != QFileDevice::NoError) {
    plan.bytes.clear();
    plan.error = QStringLiteral("Le fichier « %1 » ne peut pas être lu : aucune copie n'est faite.")
                     .arg(platform::dosPath(source));
    return plan;
  }
  const QString extension = splitFileName(source.section(QLatin1Char('/'), -1)).extension;
  QSet<QString> seen;
  plan.targets.reserve(labels.size());
  for (const QString& label : labels) {
    const QString shown = safeName(prefix + QLatin1Char('_') + label);
    const QString path = childPath(destination, shown + safeName(extension));
    plan.targets.push_back({shown, path});
    if (!seen.contains(path)) {
      seen.insert(path);
      if (QFile::exists(path)) ++plan.existing;
    }
  }
  return plan;
}

DuplicationOutcome copyForPupils(const DuplicationPlan& plan, bool replaceExisting) {
  DuplicationOutcome outcome;
  if (!plan.error.isEmpty()) {
    outcome.error = plan.error;
    return outcome;
  }
  const QByteArray& bytes = plan.bytes;
  QSet<QString> madeHere;
  for (const CopyTarget& target : plan.targets) {
    if (!madeHere.contains(target.path) && !replaceExisting && QFile::exists(target.path)) continue;
    QSaveFile copy(target.path);
    // Written whole or not at all: a failed copy leaves what was there.
    copy.setDirectWriteFallback(false);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit()) {
      outcome.error = QStringLiteral("La copie « %1 » n'a pas pu être écrite : la duplication s'arrête là.")
                          .arg(platform::dosPath(target.path));
      return outcome;
    }
    madeHere.insert(target.path);
    outcome.made << target.shown;
  }
  return outcome;
}

QString replaceQuestion(int count) {
  if (count == 1)
    return QStringLiteral("1 fichier du même nom existe déjà dans le dossier de destination.\n"
                          "Voulez-vous le remplacer ?");
  return QStringLiteral("%1 fichiers du même nom existent déjà dans le dossier de destination.\n"
                        "Voulez-vous les remplacer ?")
      .arg(count);
}

}  // namespace pupils
