// What fills the main window under its menus: the list editor. The main window knows it only
// through this interface, so that the windows of the list editor, which come back to the main
// window, and the main window do not depend on each other.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace app {

class MainBody : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  // The main window's load handler: the base handed over, else the default preset.
  virtual void mainWindowLoaded() = 0;
};

// Makes the body of each new main window; set once at start-up by the list editor.
using MainBodyFactory = std::function<MainBody*(QWidget* parent)>;
void setMainBodyFactory(MainBodyFactory factory);
MainBody* makeMainBody(QWidget* parent);

}  // namespace app
