// "Recopier une base access vers Orvaline": the main window's list copied into the enfants
// table of another base, after three questions and the save dialog of the base browser.
#pragma once

namespace transfers {

// Runs inside the main window, on the list the list editor last read.
void copyLoadedListToOrvaline();

}  // namespace transfers
