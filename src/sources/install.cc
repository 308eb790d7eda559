#include "sources/install.h"

#include "app/commands.h"
#include "app/extrac.h"
#include "app/window_registry.h"
#include "sources/fichier_texte.h"
#include "sources/liste_fichiers.h"

namespace sources {

void install() {
  // Both windows take the main window's place: a fresh one opens the base they hand over.
  app::setCommand(QStringLiteral("mnutexte"), [] {
    app::windows().unload<app::extrac>();
    app::windows().show<Fichier_texte>();
  });
  app::setCommand(QStringLiteral("mnufichiers"), [] {
    app::windows().unload<app::extrac>();
    app::windows().show<liste_fichiers>();
  });
}

}  // namespace sources
