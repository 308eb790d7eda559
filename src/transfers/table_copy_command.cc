#include "transfers/table_copy_command.h"

#include "app/shared_state.h"
#include "editor/mod_nom_base.h"
#include "platform/services.h"
#include "transfers/table_copy.h"

namespace transfers {

void copyLoadedListToOrvaline() {
  platform::Services& ui = platform::services();
  const app::SharedState& s = app::shared();
  const QString source = s.activeBase.basePath;
  if (ui.messageBox(QStringLiteral("Actuellement les données chargées proviennent de la source ") + source, {},
                    platform::Buttons::OkCancel) != platform::kOk)
    return;
  if (ui.messageBox(QStringLiteral("Etape suivante :  choix de la base cible"), {}, platform::Buttons::OkCancel) !=
      platform::kOk)
    return;
  const QString target = ModNomBase::chooseBaseToSave();
  // A cancelled choice ends the copy here: there is no target to ask about.
  if (target.isEmpty()) return;
  if (ui.messageBox(QStringLiteral("Les données de la base") + source + QStringLiteral(" seront copiées dans ") + target,
                    {}, platform::Buttons::OkCancel) != platform::kOk)
    return;
  const TableCopyOutcome out = copyListToEnfants(target, s.dataGrid, s.rowCount, s.activeBase.lastFieldIndex);
  if (!out.done) ui.messageBox(out.message, {}, platform::Buttons::Ok, platform::Icon::Exclamation);
}

}  // namespace transfers
