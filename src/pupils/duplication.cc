/*
 * Plans and writes the copies of one file, one per ticked pupil. planCopies reads the source once
 * and names each target, marking names that clash between labels. It also counts the files already
 * present, so the caller can ask replaceQuestion once before writing. copyForPupils then writes
 * the planned bytes, follows the caller's answer on existing files, and gathers the pupils it
 * could not serve into one message with details.
 */
#include "pupils/duplication.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "platform/error_messages.h"
#include "platform/safe_write.h"

#include "pupils/item_names.h"
#include "platform/wine_paths.h"

namespace pupils {

NameParts splitFileName(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  // No dot, or a dot at index 0, gives no extension: "lisezmoi" and ".profil" stay whole stems.
  if (dot <= 0) return {fileName, QString()};
  return {fileName.left(dot), fileName.mid(dot)};
}

DuplicationPlan planCopies(const QString& source, const QString& destination, const QString& prefix,
                           const QStringList& labels) {
  DuplicationPlan plan;
  plan.source = source;
  QFile file(source);
  if (file.open(QIODevice::ReadOnly)) plan.bytes = file.readAll();
  // A failed open, or an error left by the read, drops any bytes read so far, so no copy is made
  // from partial content.
  if (!file.isOpen() || file.error() != QFileDevice::NoError) {
    plan.bytes.clear();
    plan.error = QStringLiteral("Le fichier « %1 » ne peut pas être lu : aucune copie n'est faite.")
                     .arg(platform::dosPath(source));
    return plan;
  }
  // The extension comes from the source's last path component, so ".../fiche.doc" gives ".doc"
  // whatever prefix the user typed.
  const QString extension = splitFileName(source.section(QLatin1Char('/'), -1)).extension;
  QSet<QString> seen;
  // Two pupils of one label get one copy, listed twice.
  NameClaims claims(/*sameLabelMeets=*/true);
  plan.targets.reserve(labels.size());
  for (const QString& label : labels) {
    const QString shown = safeName(prefix + QLatin1Char('_') + label);
    const QString path = childPath(destination, shown + safeName(extension));
    // earlier is the label that first claimed this path when the claim is refused; the target then
    // carries the reason and is skipped when writing.
    const QString earlier = claims.claim(path, label);
    plan.targets.push_back({shown, path, label, earlier.isEmpty() ? QString() : sameNameReason(earlier, label)});
    // seen counts each path once, so two targets on one existing file count as one file in the
    // question.
    if (!seen.contains(path)) {
      seen.insert(path);
      // A link is never replaced: it is refused at its turn, so it asks no question.
      if (QFileInfo(path).isFile() && !platform::isLink(path)) ++plan.existing;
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
  QSet<QString> madeHere;
  QStringList skipped;
  for (const CopyTarget& target : plan.targets) {
    if (!target.skip.isEmpty()) {
      skipped << skippedLine(target.label, target.skip);
      continue;
    }
    // A path written earlier in this run is replaced even after the user refused. The second pupil
    // of a shared label then rewrites that copy instead of finding it Existed.
    const bool replace = replaceExisting || madeHere.contains(target.path);
    const platform::Written copy =
        platform::writeWholeFile(target.path, plan.bytes, replace ? platform::IfPresent::Replace : platform::IfPresent::Keep);
    if (copy.state == platform::Written::Failed) {
      skipped << skippedLine(target.label, copy.reason);
      continue;
    }
    // Existed means the file was kept as the user chose: it is listed neither as made nor as
    // skipped.
    if (copy.state == platform::Written::Existed) continue;
    madeHere.insert(target.path);
    outcome.made << target.shown;
  }
  if (!skipped.isEmpty()) {
    outcome.error = QStringLiteral("%1 copie(s) faite(s). Aucune copie n'a été faite pour ces élèves (un fichier qui "
                                   "était là est resté tel quel) :\n%2")
                        .arg(outcome.made.size())
                        .arg(platform::shortList(skipped));
    outcome.details = platform::fullList(skipped);
  }
  return outcome;
}

// One file takes the singular wording; any other count is written out, e.g. 3 gives "3 fichiers du
// même nom existent déjà…".
QString replaceQuestion(int count) {
  if (count == 1)
    return QStringLiteral("1 fichier du même nom existe déjà dans le dossier de destination.\n"
                          "Voulez-vous le remplacer ?");
  return QStringLiteral("%1 fichiers du même nom existent déjà dans le dossier de destination.\n"
                        "Voulez-vous les remplacer ?")
      .arg(count);
}

}  // namespace pupils
