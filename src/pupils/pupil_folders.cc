#include "pupils/pupil_folders.h"

#include <QDir>
#include <QSet>

namespace pupils {

namespace {

class ItemMaker {
 public:
  ItemMaker(const Tell& tell, FolderOutcome& outcome) : tell_(tell), outcome_(outcome) {}

  // The reason it could not be made; empty when made or already there.
  QString folder(const QString& path, bool* existed = nullptr) {
    const platform::Written made = platform::makeFolder(path);
    if (made.state == platform::Written::Existed) tell_(QString::fromUtf8(kFolderExists));
    if (existed) *existed = made.state == platform::Written::Existed;
    return made.reason;
  }

  QString document(const QString& path) {
    const platform::Written made = makeEmptyDocument(path);
    if (made.state == platform::Written::Done) madeHere_.insert(path);
    // A second pupil of the same label finds the document of the first, or the same kept one.
    if (made.state == platform::Written::Existed && !madeHere_.contains(path) && !kept_.contains(path)) {
      kept_.insert(path);
      ++outcome_.keptDocuments;
    }
    return made.reason;
  }

 private:
  const Tell& tell_;
  FolderOutcome& outcome_;
  QSet<QString> madeHere_;
  QSet<QString> kept_;
};

}  // namespace

FolderOutcome makePupilItems(const FolderRequest& request, const Tell& tell) {
  FolderOutcome outcome;
  ItemMaker make(tell, outcome);
  if (const QString why = make.folder(request.groupFolder); !why.isEmpty()) {
    outcome.stopped = true;
    tell(stoppedMessage(request.groupFolder, why));
    return outcome;
  }
  if (request.mode == ItemMode::None) return outcome;
  NameClaims claims;
  for (const QString& label : request.labels) {
    const QString name = safeName(label);
    if (!usableName(name)) {
      tell(refusedNameMessage(label));
      continue;
    }
    if (const QString earlier = claims.claim(name, label); !earlier.isEmpty()) {
      outcome.skipped << skippedLine(label, sameNameReason(earlier));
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
        bool existed = false;
        why = make.folder(path, &existed);
        // An existing pupil folder is left as it is, document included.
        if (why.isEmpty() && !existed) {
          why = make.document(childPath(path, name + request.extension));
          // Nothing half-made: the folder made for this pupil goes with its document.
          if (!why.isEmpty()) QDir().rmdir(path);
        }
        break;
      }
    }
    if (!why.isEmpty()) outcome.skipped << skippedLine(label, why);
  }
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

}  // namespace pupils
