// Pieces the four per-pupil windows share: their frame (menu bar, heading, picker on the
// left, their own controls on the right), captioned controls, and the way back to the main
// window.
#pragma once

#include <QString>

#include "app/extrac.h"
#include "app/window_registry.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace pupils {

class PupilPicker;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption);
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption);
// The window's start button, green as in the rest of the program.
QPushButton* makeGreenButton(QWidget* parent, const char* name, const QString& caption);
QLineEdit* makeText(QWidget* parent, const char* name, const QString& text);

// Lays out `window`: its menu bar with the picker's two menus, the heading, the picker on the
// left. Returns the column on the right that takes the window's own controls.
QVBoxLayout* frameWindow(QWidget* window, PupilPicker* picker, QLabel* heading);

// `retour`: the window is unloaded (its state is lost) and the main window shown again, as
// the window found it.
template <class W>
void returnToMainWindow() {
  app::windows().unload<W>();
  app::windows().show<app::extrac>();
}

}  // namespace pupils
