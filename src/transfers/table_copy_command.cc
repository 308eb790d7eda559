#include "transfers/table_copy_command.h"

#include "app/shared_state.h"
#include "editor/mod_nom_base.h"
#include "platform/services.h"
#include "platform/wine_paths.h"
#include "transfers/table_copy.h"

namespace transfers {

void copyLoadedListToOrvaline() {
  platform::Services& ui = platform::services();
  const app::SharedState& s = app::shared();
  const QString source = platform::dosPath(s.activeBase.basePath);
  if (ui.messageBox(QStringLiteral("Actuellement les données chargées proviennent de la source ") + source, {},
                    platform::Buttons::OkCancel) != platform::kOk)
    return;
  if (ui.messageBox(QStringLiteral("Etape suivante :  choix de la base cible"), {}, platform::Buttons::OkCancel) !=
      platform::kOk)
    return;
  // The records are appended to a base that exists: it is opened, never replaced, so the choice
  // is the open dialog's, which asks nothing about overwriting.
  const QString target = ModNomBase::chooseBaseToOpen();
  // A cancelled choice ends the copy here: there is no target to ask about.
  if (target.isEmpty()) return;
  if (ui.messageBox(QStringLiteral("Les données de la base") + source + QStringLiteral(" seront copiées dans ") +
                        platform::dosPath(target),
                    {}, platform::Buttons::OkCancel) != platform::kOk)
    return;
  const TableCopyOutcome out = copyListToEnfants(target, s.dataGrid, s.rowCount, s.activeBase.lastFieldIndex);
  if (!out.done) ui.messageBox(out.message, {}, platform::Buttons::Ok, platform::Icon::Exclamation);
}

}  // namespace transfers
