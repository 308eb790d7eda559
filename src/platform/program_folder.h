// The program's folder: where the installed data (template bases, template documents, INSEE
// files) sit, beside the executable; during development, the build tree's bin/.
#pragma once

#include <QString>

namespace platform {

QString programFolder();

// The path of a file of the program's folder, such as "doc_word.doc".
QString programFile(const QString& name);

}  // namespace platform
