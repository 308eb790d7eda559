// ModNomBase: the file dialog for choosing an Access base (.mdb, or .accdb of Access 2007 and
// later, which Quillon only reads), to open one (the base browser) or to
// name one to write into (the copy to another Orvaline base).
#pragma once

#include <QString>

#include "platform/services.h"

namespace ModNomBase {

// "Bases Access|*.mdb;*.accdb|Tous les fichiers|*.*", ".mdb", the work folder, and the flags
// 4100 (open: hide read-only, file must exist) or 2054 (save: ask before overwriting, hide
// read-only, folder must exist).
platform::FileDialogRequest baseDialogRequest(bool forSaving);

// The full path of the chosen file; empty when the dialog is cancelled or fails.
QString chooseBaseFile(bool forSaving);

// The two entries: a base to open, and a name to save under (nothing is created).
inline QString chooseBaseToOpen() { return chooseBaseFile(false); }
inline QString chooseBaseToSave() { return chooseBaseFile(true); }

}  // namespace ModNomBase
