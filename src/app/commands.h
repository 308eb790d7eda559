// Commands by name: how the windows above the list editor are reached without the windows
// below them knowing them. Each subsystem registers, when the program starts, a command for each
// main-window menu item it serves (named after the item's objectName, "mnutexte") and one for
// each window another subsystem opens (named after the window's class, "base_eleve_2").
//
//   app::setCommand("mnutexte", [] { app::windows().unload<app::extrac>(); app::windows().show<Fichier_texte>(); });
//   if (app::hasCommand("base_eleve_2")) app::runCommand("base_eleve_2");
//
// A menu item of the main window with no command is shown disabled.
#pragma once

#include <QString>
#include <functional>

namespace app {

void setCommand(const QString& name, std::function<void()> command);
bool hasCommand(const QString& name);
// Runs the command; does nothing when none has that name.
void runCommand(const QString& name);

}  // namespace app
