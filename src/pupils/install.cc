#include "pupils/install.h"

#include "app/commands.h"
#include "app/extrac.h"
#include "app/window_registry.h"
#include "pupils/MILLEMOTS.h"
#include "pupils/fichier_dossier.h"
#include "pupils/fichier_dupli.h"
#include "pupils/jpj_liste.h"

namespace pupils {

namespace {

// The per-pupil windows hide the main window, which finds everything as it left it when they
// give it back.
template <class W>
void hideMainAndShow() {
  app::windows().hide<app::extrac>();
  app::windows().show<W>();
}

}  // namespace

void install() {
  app::setCommand(QStringLiteral("mnunouvdoss"), [] { hideMainAndShow<fichier_dossier>(); });
  app::setCommand(QStringLiteral("mnudupli"), [] { hideMainAndShow<fichier_dupli>(); });
  app::setCommand(QStringLiteral("mnumille"), [] { hideMainAndShow<MILLEMOTS>(); });
  app::setCommand(QStringLiteral("mnujpj"), [] { hideMainAndShow<jpj_liste>(); });
}

}  // namespace pupils
