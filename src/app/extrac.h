// The main window: the list editor under a menu bar from which every other window is reached.
// It has no close button; "Quitter" is the way out.
#pragma once

#include "app/window_registry.h"

class QAction;
class QMenuBar;

namespace editor {
class ListEditor;
}

namespace app {

class extrac : public Window {
  Q_OBJECT

 public:
  explicit extrac(QWidget* parent = nullptr);
  // The hand-over protocol: the base another window left in HandOverPath, else the Orvaline
  // preset with its password gate.
  void onLoad() override;

  editor::ListEditor& listEditor() { return *editor_; }
  QMenuBar& menus() { return *menuBar_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QAction* addItem(QMenu* menu, const char* name, const QString& caption);
  void buildMenus();

  QMenuBar* menuBar_;
  editor::ListEditor* editor_;
};

// When the user closes, by its close box, the last window on screen while the main window is
// hidden or unloaded, the main window comes back (as it was, or freshly loaded) rather than
// leaving a program running with no window.
void returnToMainWindowWhenAlone(bool enabled = true);

}  // namespace app
