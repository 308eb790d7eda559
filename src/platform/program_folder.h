// The program's folder: where the installed data sit (template bases, template documents, INSEE
// files, the nomenclature document). It is found from the executable's own folder, so that the
// same executable works from the build tree, installed, and moved elsewhere with its tree:
//   <prefix>/bin/quillon  ->  <prefix>/share/quillon   (installed in the standard layout)
//   build/bin/quillon     ->  build/bin                (the build tree, a Windows install)
// The folder is only read.
#pragma once

#include <QString>

namespace platform {

QString programFolder();

// The path of a file of the program's folder, such as "doc_word.doc".
QString programFile(const QString& name);

// Puts the program's folder elsewhere (tests that need a folder lacking a file); an empty
// text goes back to the one found from the executable.
void setProgramFolder(const QString& folder);

// The program's folder of an executable sitting in `executableFolder`: ../share/quillon when
// that folder exists, else the executable's folder itself.
QString programFolderFor(const QString& executableFolder);

// The user's Documents folder, where work goes when Quillon is started from its own folder
// (the Start menu, an unpacked zip, the file manager): a standard account cannot write in
// Program Files, and the program's folder is only read anyway.
QString documentsFolder();

// Puts the Documents folder elsewhere (tests); an empty text goes back to the user's own.
void setDocumentsFolder(const QString& folder);

// True when `path` is the program's folder or the executable's folder, or lies inside one of
// them.
bool insideProgramFolder(const QString& path);

// The folder where work starts from `folder`: `folder` itself, or the Documents folder when
// `folder` is inside the program's folder.
QString workFolderFor(const QString& folder);

// The folder where work starts now: the working folder, or the Documents folder when the
// program was started in its own folder. Where the folder lists open and the file dialogs
// start, so that nothing proposes to write among the program's files.
QString workFolder();

// Makes the work folder the working folder at start-up (relative names and the system's own
// dialogs follow it).
void enterWorkFolder();

// The user manual's first page (index.html) for an executable in `executableFolder`:
// ../share/doc/quillon/manuel when installed in the standard layout, else manuel/ beside the
// executable.
QString manualFileFor(const QString& executableFolder);

// The user manual's first page for the running program (manuel/index.html of a replaced
// program's folder).
QString manualFile();

}  // namespace platform
