// The main window: the list editor under a menu bar from which every other window is reached.
// It has no close button; "Quitter" is the way out. Its menu items run the commands that the
// subsystems registered under the items' names (app/commands.h).
#pragma once

#include "app/window_registry.h"

class QAction;
class QMenuBar;

namespace app {

class MainBody;

class extrac : public Window {
  Q_OBJECT

 public:
  explicit extrac(QWidget* parent = nullptr);
  // The hand-over protocol: the base another window left in HandOverPath, else the Orvaline
  // preset with its password gate.
  void onLoad() override;

  // The list editor under the menus.
  MainBody& body() { return *body_; }
  QMenuBar& menus() { return *menuBar_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QAction* addItem(QMenu* menu, const char* name, const QString& caption);
  // Runs the command registered under the item's name; disabled when there is none.
  void serve(QAction* item);
  void buildMenus();

  QMenuBar* menuBar_;
  MainBody* body_;
};

// When the user closes, by its close box, the last window on screen while the main window is
// hidden or unloaded, the main window comes back (as it was, or freshly loaded) rather than
// leaving a program running with no window.
void returnToMainWindowWhenAlone(bool enabled = true);

}  // namespace app
