/*
 * Builds a class folder with three empty documents per pupil, and the message that ends the run.
 * makeClassFolder makes the folder first and stops there if it already existed or could not be
 * made. Each label is then made into a safe name, checked, claimed against earlier labels and
 * given its three documents. The pupils skipped gather in the result, which classFinalMessage and
 * classFinalDetails turn into text.
 */
#include "pupils/class_folder.h"

#include <QDir>
#include <QFile>

namespace pupils {

ClassResult makeClassFolder(const QString& classFolder, const QStringList& labels, const Tell& tell) {
  ClassResult result;
  const platform::Written folder = platform::makeFolder(classFolder);
  // An existing folder returns at once without any message, leaving the caller to say so.
  if (folder.state == platform::Written::Existed) {
    result.outcome = ClassOutcome::FolderExisted;
    return result;
  }
  // The outcome stays at its default, Stopped, after the failure has been told.
  if (folder.state == platform::Written::Failed) {
    tell(stoppedMessage(classFolder, folder.reason));
    return result;
  }
  static const QString kSuffixes[] = {QString(), QStringLiteral("_Detail"), QStringLiteral("_Exos")};
  NameClaims claims;
  int madeFor = 0;
  for (const QString& label : labels) {
    const QString name = safeName(label);
    if (!usableName(name)) {
      tell(refusedNameMessage(label));
      continue;
    }
    // claim returns the label that took this name first; the second label is then skipped, with
    // both labels named in the reason.
    if (const QString earlier = claims.claim(name, label); !earlier.isEmpty()) {
      result.skipped << skippedLine(label, sameNameReason(earlier, label));
      continue;
    }
    QStringList made;
    bool failed = false;
    for (const QString& suffix : kSuffixes) {
      const QString path = childPath(classFolder, name + suffix + QStringLiteral(".txt"));
      const platform::Written doc = makeEmptyDocument(path);
      // A document that already Existed is not listed in made, so a later failure never removes
      // it.
      if (doc.state == platform::Written::Done) made << path;
      if (doc.state == platform::Written::Failed) {
        // The pupil's documents come as three or not at all.
        for (const QString& m : made) QFile::remove(m);
        result.skipped << skippedLine(label, doc.reason);
        failed = true;
        break;
      }
    }
    if (!failed) ++madeFor;
  }
  // A class in which every pupil failed leaves no empty folder behind.
  if (madeFor == 0 && !labels.isEmpty()) QDir().rmdir(classFolder);
  // Created is set whenever the folder was made here, whatever happened to each pupil; the skipped
  // lines carry the rest.
  result.outcome = ClassOutcome::Created;
  return result;
}

QString classFinalMessage(const ClassResult& result) {
  return result.skipped.isEmpty() ? QString::fromUtf8(kClassCreated) : skippedMessage(result.skipped);
}

QString classFinalDetails(const ClassResult& result) { return skippedDetails(result.skipped); }

}  // namespace pupils
