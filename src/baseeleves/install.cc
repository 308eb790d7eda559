#include "baseeleves/install.h"

#include "app/commands.h"
#include "app/extrac.h"
#include "app/window_registry.h"
#include "baseeleves/export_window.h"

namespace baseeleves {

void install() {
  // The main window is hidden, not unloaded: on return it is as it was.
  app::setCommand(QStringLiteral("mnubaseleve"), [] {
    app::windows().hide<app::extrac>();
    app::windows().show<base_eleve_orvaline>();
  });
  app::setCommand(QStringLiteral("mnubasestandard"), [] {
    app::windows().hide<app::extrac>();
    app::windows().show<base_eleve_2>();
  });
  // The text-list window opens it from its own menu, having hidden itself.
  app::setCommand(QStringLiteral("base_eleve_2"), [] { app::windows().show<base_eleve_2>(); });
}

}  // namespace baseeleves
