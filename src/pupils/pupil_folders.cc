#include "pupils/pupil_folders.h"

#include <QSet>

namespace pupils {

namespace {

class ItemMaker {
 public:
  ItemMaker(const Tell& tell, FolderOutcome& outcome) : tell_(tell), outcome_(outcome) {}

  // False when the creation is to stop.
  bool folder(const QString& path, bool* existed = nullptr) {
    switch (makeFolder(path)) {
      case Made::Created:
        if (existed) *existed = false;
        return true;
      case Made::Existed:
        tell_(QString::fromUtf8(kFolderExists));
        if (existed) *existed = true;
        return true;
      case Made::Failed:
        return stop(path);
    }
    return true;
  }

  bool document(const QString& path) {
    switch (makeEmptyDocument(path)) {
      case Made::Created:
        madeHere_.insert(path);
        return true;
      case Made::Existed:
        // A second pupil of the same label finds the document of the first, or the same kept one.
        if (!madeHere_.contains(path) && !kept_.contains(path)) {
          kept_.insert(path);
          ++outcome_.keptDocuments;
        }
        return true;
      case Made::Failed:
        return stop(path);
    }
    return true;
  }

 private:
  bool stop(const QString& path) {
    outcome_.stopped = true;
    tell_(stoppedMessage(path));
    return false;
  }

  const Tell& tell_;
  FolderOutcome& outcome_;
  QSet<QString> madeHere_;
  QSet<QString> kept_;
};

}  // namespace

FolderOutcome makePupilItems(const FolderRequest& request, const Tell& tell) {
  FolderOutcome outcome;
  ItemMaker make(tell, outcome);
  if (!make.folder(request.groupFolder)) return outcome;
  if (request.mode == ItemMode::None) return outcome;
  for (const QString& label : request.labels) {
    const QString name = safeName(label);
    if (!usableName(name)) {
      tell(refusedNameMessage(label));
      continue;
    }
    const QString path = childPath(request.groupFolder, name);
    switch (request.mode) {
      case ItemMode::None:
        break;
      case ItemMode::Folder:
        if (!make.folder(path)) return outcome;
        break;
      case ItemMode::Document:
        if (!make.document(path + request.extension)) return outcome;
        break;
      case ItemMode::DocumentInFolder: {
        bool existed = false;
        if (!make.folder(path, &existed)) return outcome;
        // An existing pupil folder is left as it is, document included.
        if (!existed && !make.document(childPath(path, name + request.extension))) return outcome;
        break;
      }
    }
  }
  return outcome;
}

QString finalMessage(const FolderOutcome& outcome) {
  QString text = QString::fromUtf8(kCreationDone);
  if (outcome.keptDocuments == 1) {
    text += QStringLiteral("\n1 document existait déjà : il a été gardé tel quel.");
  } else if (outcome.keptDocuments > 1) {
    text += QStringLiteral("\n%1 documents existaient déjà : ils ont été gardés tels quels.")
                .arg(outcome.keptDocuments);
  }
  return text;
}

}  // namespace pupils
