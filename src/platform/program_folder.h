// The program's folder: where the installed data (template bases, template documents, INSEE
// files) sit, beside the executable; during development, the build tree's bin/.
#pragma once

#include <QString>

namespace platform {

QString programFolder();

// The path of a file of the program's folder, such as "doc_word.doc".
QString programFile(const QString& name);

// Puts the program's folder elsewhere (tests that need a folder lacking a file); an empty
// text goes back to the executable's folder.
void setProgramFolder(const QString& folder);

}  // namespace platform
