/*
 * Wires the list editor into the main window. The main-body factory makes a ListEditor whose paste
 * request shows the paste window. Three menu commands are registered: the two preset commands act
 * on the loaded main window's editor and do nothing when none is loaded. The other-base command
 * unloads the main window and shows the base browser.
 */
#include "editor/install.h"

#include "app/commands.h"
#include "app/extrac.h"
#include "app/main_body.h"
#include "editor/cherche_base.h"
#include "editor/coller.h"
#include "editor/list_editor.h"
#include "schooldb/presets.h"

namespace editor {

ListEditor* mainListEditor() {
  app::extrac* main = app::windows().get<app::extrac>();
  // The body is cast rather than assumed; qobject_cast gives nullptr when the body is not a
  // ListEditor.
  return main ? qobject_cast<ListEditor*>(&main->body()) : nullptr;
}

void install() {
  app::setMainBodyFactory([](QWidget* parent) {
    auto* body = new ListEditor(parent);  // owned by the main window
    QObject::connect(body, &ListEditor::pasteWindowWanted, body, [] { app::windows().show<coller>(); });
    return body;
  });
  app::setCommand(QStringLiteral("mnuorvaline"), [] {
    if (ListEditor* e = mainListEditor()) e->applyPreset(schooldb::orvalinePreset(), /*showFieldList=*/false);
  });
  app::setCommand(QStringLiteral("mnulisebel"), [] {
    if (ListEditor* e = mainListEditor()) e->applyPreset(schooldb::lisebelPreset(), /*showFieldList=*/true);
  });
  app::setCommand(QStringLiteral("mnuautrebase"), [] {
    app::windows().unload<app::extrac>();
    app::windows().show<cherche_base>();
  });
}

}  // namespace editor
