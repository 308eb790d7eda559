// Registers the list editor with the main window: its body, and the menu items it serves.
#pragma once

namespace editor {

void install();

// The list editor of the main window now loaded, or nullptr when the main window is not.
class ListEditor* mainListEditor();

}  // namespace editor
