// The class folder of the program J'écoute puis j'écris: a new folder holding three empty
// documents per ticked pupil, "<label>.txt", "<label>_Detail.txt" and "<label>_Exos.txt".
#pragma once

#include <QString>
#include <QStringList>

#include "pupils/item_names.h"

namespace pupils {

inline constexpr const char* kClassFolderExists = " Il existe déjà un dossier à ce nom . ";
inline constexpr const char* kClassCreated = "Le dossier  est créé il contient les fichiers des élèves";

enum class ClassOutcome { Created, FolderExisted, Stopped };

struct ClassResult {
  ClassOutcome outcome = ClassOutcome::Stopped;
  QStringList skipped;  // one line per pupil skipped, with the reason (skippedLine())
};

// Creates `classFolder` and the documents of the ticked `labels`, in list order. A folder
// already there is left untouched and nothing is written (FolderExisted, nothing told). A
// refused name, or the class folder that could not be made, is told at once. A pupil whose
// documents cannot all be made is skipped, none of its documents left, and the others are
// made; two pupils whose labels give one name are told apart, the second skipped. When every
// pupil failed, the class folder made for them goes.
ClassResult makeClassFolder(const QString& classFolder, const QStringList& labels, const Tell& tell);

// The message at the end: kClassCreated, or the pupils skipped and why (the first 20;
// classFinalDetails() gives every one when the list was cut, else nothing).
QString classFinalMessage(const ClassResult& result);
QString classFinalDetails(const ClassResult& result);

}  // namespace pupils
