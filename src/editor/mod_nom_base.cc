#include "editor/mod_nom_base.h"

#include <exception>

#include "platform/program_folder.h"

namespace ModNomBase {

platform::FileDialogRequest baseDialogRequest(bool forSaving) {
  platform::FileDialogRequest r;
  r.filter = QStringLiteral("Bases Access|*.mdb;*.accdb|Tous les fichiers|*.*");
  r.defaultExtension = QStringLiteral(".mdb");
  // Among the user's own files: the program's template bases are copied from, never written.
  r.initialFolder = platform::workFolder();
  r.flags = forSaving ? platform::kOverwritePrompt | platform::kHideReadOnly | platform::kPathMustExist
                      : platform::kHideReadOnly | platform::kFileMustExist;
  return r;
}

QString chooseBaseFile(bool forSaving) {
  try {
    const platform::FileDialogRequest r = baseDialogRequest(forSaving);
    platform::Services& ui = platform::services();
    std::optional<QString> chosen = forSaving ? ui.saveFileDialog(r) : ui.openFileDialog(r);
    return chosen.value_or(QString());
  } catch (const std::exception&) {
    // A dialog that cannot be shown counts as a cancelled one: the caller goes on without a file.
    return {};
  }
}

}  // namespace ModNomBase
