#include "pupils/class_folder.h"

namespace pupils {

ClassOutcome makeClassFolder(const QString& classFolder, const QStringList& labels, const Tell& tell) {
  switch (makeFolder(classFolder)) {
    case Made::Created:
      break;
    case Made::Existed:
      return ClassOutcome::FolderExisted;
    case Made::Failed:
      tell(stoppedMessage(classFolder));
      return ClassOutcome::Stopped;
  }
  static const QString kSuffixes[] = {QString(), QStringLiteral("_Detail"), QStringLiteral("_Exos")};
  for (const QString& label : labels) {
    const QString name = safeName(label);
    if (!usableName(name)) {
      tell(refusedNameMessage(label));
      continue;
    }
    for (const QString& suffix : kSuffixes) {
      const QString path = childPath(classFolder, name + suffix + QStringLiteral(".txt"));
      // Two pupils of one label meet the documents of the first, already as they should be.
      if (makeEmptyDocument(path) == Made::Failed) {
        tell(stoppedMessage(path));
        return ClassOutcome::Stopped;
      }
    }
  }
  return ClassOutcome::Created;
}

}  // namespace pupils
