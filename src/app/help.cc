/*
 * Opens the manual file through the platform shell, or shows a warning with its native path when
 * no file is there.
 */
#include "app/help.h"

#include <QDir>
#include <QFileInfo>

#include "platform/program_folder.h"
#include "platform/services.h"

namespace app {

void openManual() {
  const QString manual = platform::manualFile();
  // A folder at that path fails isFile too.
  if (!QFileInfo(manual).isFile()) {
    platform::services().messageBox(
        QStringLiteral("Le manuel de Quillon est introuvable. Il devrait se trouver ici :\n") +
            QDir::toNativeSeparators(manual) + QStringLiteral("\n\nRéinstallez Quillon pour le retrouver."),
        QStringLiteral("Aide"), platform::Buttons::Ok, platform::Icon::Exclamation);
    return;
  }
  platform::services().shellOpen(manual);
}

}  // namespace app
