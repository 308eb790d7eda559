// What the folders-and-files window makes: inside one group folder, for each ticked pupil, a
// folder, an empty document, or an empty document inside a folder.
//
//   Destination/Groupe N° 1/             (the group folder)
//     " DUPONT Jean/"                     one folder per pupil
//     " DUPONT Jean.doc"                  or one document (CR LF, two bytes)
//     " DUPONT Jean/ DUPONT Jean.doc"     or one document in one folder
#pragma once

#include <QString>
#include <QStringList>

#include "pupils/item_names.h"

namespace pupils {

enum class ItemMode { None, Folder, Document, DocumentInFolder };

// Modes that write documents need a format, which gives their extension.
inline bool needsFormat(ItemMode mode) {
  return mode == ItemMode::Document || mode == ItemMode::DocumentInFolder;
}

struct FolderRequest {
  QString groupFolder;   // the destination folder joined with the group folder's name
  ItemMode mode = ItemMode::None;
  QString extension;     // ".txt", ".doc", ".sxw", ".abw"; empty when no format is chosen
  QStringList labels;    // the ticked pupils, in list order
};

// "le dossier existe déjà": a folder to create was already there; the creation goes on.
inline constexpr const char* kFolderExists = "le dossier existe déjà";
inline constexpr const char* kCreationDone = "Création réussie";

struct FolderOutcome {
  bool stopped = false;  // the group folder could not be made; `tell` said why, nothing followed
  int keptDocuments = 0; // documents that were there before and were left as they were
  QStringList skipped;   // one line per pupil skipped, with the reason (skippedLine())
};

// Makes the items, telling the user as it goes (an existing folder, a refused name, the group
// folder on which it stopped). A pupil whose item cannot be made is skipped, nothing of it
// left, and the others are made; two pupils whose labels give one name are told apart, the
// second skipped. In a pupil's existing folder the document is made when it is missing;
// "le dossier existe déjà" is said when it is there. Documents already there are kept as they
// are and counted. A group folder this run made stays only if some pupil got its item. The
// final message is the caller's (finalMessage()).
FolderOutcome makePupilItems(const FolderRequest& request, const Tell& tell);

// "Création réussie", with the number of documents kept when there were some; the pupils
// skipped and why in its place when there were some (the first 20; finalDetails() gives every
// one when the list was cut, else nothing).
QString finalMessage(const FolderOutcome& outcome);
QString finalDetails(const FolderOutcome& outcome);

}  // namespace pupils
