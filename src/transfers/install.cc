/*
 * Binds three menu commands: the Base élèves import, the Lisebel recovery and the copy of the
 * loaded list to Orvaline. The first two unload the extrac window before showing their own.
 */
#include "transfers/install.h"

#include "app/commands.h"
#include "app/extrac.h"
#include "editor/cherche_base.h"
#include "platform/services.h"
#include "transfers/import_be1d.h"
#include "transfers/recup_lisebel.h"
#include "transfers/table_copy_command.h"

namespace transfers {

void install() {
  app::setCommand(QStringLiteral("mnuimportbe1d"), [] {
    app::windows().unload<app::extrac>();
    app::windows().show<import_be1d>();
  });
  app::setCommand(QStringLiteral("mnurecuplisebel"), [] {
    app::windows().unload<app::extrac>();
    // QChar(13) splits the question over two lines. Yes opens recup_lisebel, and any other answer
    // opens cherche_base so the source can be loaded first.
    const int answer = platform::services().messageBox(
        QStringLiteral(" Avez-vous chargé au préalable le fichier source qui contient les fiches à exporter ? ") +
            QChar(13) +
            QStringLiteral("( Attention, si vous cliquez oui, le temps de traitement peut être assez long, soyez "
                           "patient ! )"),
        {}, platform::Buttons::YesNo, platform::Icon::Question);
    if (answer == platform::kYes)
      app::windows().show<recup_lisebel>();
    else
      app::windows().show<editor::cherche_base>();
  });
  app::setCommand(QStringLiteral("mnurecopier"), [] { copyLoadedListToOrvaline(); });
}

}  // namespace transfers
