// Registers this subsystem's windows with the main window's menus and with the other windows.
#pragma once

namespace transfers {

void install();

}  // namespace transfers
