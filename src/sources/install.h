// Registers this subsystem's windows with the main window's menus and with the other windows.
#pragma once

namespace sources {

void install();

}  // namespace sources
