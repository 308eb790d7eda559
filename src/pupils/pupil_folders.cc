#include "pupils/pupil_folders.h"

#include <QDir>

namespace pupils {

namespace {

class ItemMaker {
 public:
  ItemMaker(const Tell& tell, FolderOutcome& outcome) : tell_(tell), outcome_(outcome) {}

  // The reason it could not be made; empty when made or already there. An existing folder is
  // told, unless `existed` asks to know it instead.
  QString folder(const QString& path, bool* existed = nullptr) {
    const platform::Written made = platform::makeFolder(path);
    const bool there = made.state == platform::Written::Existed;
    if (existed)
      *existed = there;
    else if (there)
      tell_(QString::fromUtf8(kFolderExists));
    return made.reason;
  }

  // The reason it could not be made; empty when made or already there: `existed` says which,
  // else a document already there is counted among those kept.
  QString document(const QString& path, bool* existed = nullptr) {
    const platform::Written made = makeEmptyDocument(path);
    const bool there = made.state == platform::Written::Existed;
    if (existed)
      *existed = there;
    else if (there)
      ++outcome_.keptDocuments;
    return made.reason;
  }

 private:
  const Tell& tell_;
  FolderOutcome& outcome_;
};

}  // namespace

FolderOutcome makePupilItems(const FolderRequest& request, const Tell& tell) {
  FolderOutcome outcome;
  ItemMaker make(tell, outcome);
  bool groupExisted = false;
  if (const QString why = make.folder(request.groupFolder, &groupExisted); !why.isEmpty()) {
    outcome.stopped = true;
    tell(stoppedMessage(request.groupFolder, why));
    return outcome;
  }
  if (groupExisted) tell(QString::fromUtf8(kFolderExists));
  if (request.mode == ItemMode::None) return outcome;
  NameClaims claims;
  int made = 0;
  for (const QString& label : request.labels) {
    const QString name = safeName(label);
    if (!usableName(name)) {
      tell(refusedNameMessage(label));
      continue;
    }
    if (const QString earlier = claims.claim(name, label); !earlier.isEmpty()) {
      outcome.skipped << skippedLine(label, sameNameReason(earlier, label));
      continue;
    }
    const QString path = childPath(request.groupFolder, name);
    QString why;
    switch (request.mode) {
      case ItemMode::None:
        break;
      case ItemMode::Folder:
        why = make.folder(path);
        break;
      case ItemMode::Document:
        why = make.document(path + request.extension);
        break;
      case ItemMode::DocumentInFolder: {
        bool folderExisted = false;
        why = make.folder(path, &folderExisted);
        if (!why.isEmpty()) break;
        // The document is made whenever it is missing, in an existing folder too (a run
        // stopped before it, a folder made by hand); an existing document is left as it is.
        bool documentExisted = false;
        why = make.document(childPath(path, name + request.extension), &documentExisted);
        if (documentExisted) tell(QString::fromUtf8(kFolderExists));
        // Nothing half-made: the folder made for this pupil goes with its document.
        if (!why.isEmpty() && !folderExisted) QDir().rmdir(path);
        break;
      }
    }
    if (why.isEmpty())
      ++made;
    else
      outcome.skipped << skippedLine(label, why);
  }
  // A run in which every pupil failed leaves no empty group folder of its own behind.
  if (made == 0 && !request.labels.isEmpty() && !groupExisted) QDir().rmdir(request.groupFolder);
  return outcome;
}

QString finalMessage(const FolderOutcome& outcome) {
  QString text = outcome.skipped.isEmpty() ? QString::fromUtf8(kCreationDone) : skippedMessage(outcome.skipped);
  if (outcome.keptDocuments == 1) {
    text += QStringLiteral("\n1 document existait déjà : il a été gardé tel quel.");
  } else if (outcome.keptDocuments > 1) {
    text += QStringLiteral("\n%1 documents existaient déjà : ils ont été gardés tels quels.")
                .arg(outcome.keptDocuments);
  }
  return text;
}

QString finalDetails(const FolderOutcome& outcome) { return skippedDetails(outcome.skipped); }

}  // namespace pupils
