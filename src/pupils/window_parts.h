// Pieces the four per-pupil windows share: their frame (menu bar, heading, picker on the
// left, their own controls on the right), captioned controls, and the way back to the main
// window.
#pragma once

#include <QPushButton>
#include <QString>
#include <tuple>
#include <utility>

#include "app/extrac.h"
#include "app/window_registry.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QMenuBar;
class QVBoxLayout;
class QWidget;

namespace platform {
class DriveList;
class FileList;
class FolderList;
}  // namespace platform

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

// A drive list and a folder list, the folder list following the drive chosen:
//   std::tie(Drive1, Dir1) = makeDriveAndFolder(this, "Drive1", "Dir1");
std::pair<platform::DriveList*, platform::FolderList*> makeDriveAndFolder(QWidget* parent, const char* driveName,
                                                                           const char* folderName);
platform::FileList* makeFileList(QWidget* parent, const char* name);

// The folder a window writes into is tidied when the user goes there (see platform::tidyFolder:
// a set a crash interrupted is put back and said, Quillon's own leftovers go); the window's
// load tidies the folder it opens on with tidyDestination().
void tidyWhenChosen(platform::FolderList* destination);
void tidyDestination(const platform::FolderList* destination);

// The window's `retour` button: the window is unloaded (its state is lost) and the main window
// shown again, as the window found it.
template <class W>
QPushButton* makeReturnButton(W* window) {
  QPushButton* button = makeButton(window, "retour", QStringLiteral("retour"));
  QObject::connect(button, &QPushButton::clicked, window, [] {
    app::windows().unload<W>();
    app::windows().show<app::extrac>();
  });
  return button;
}

}  // namespace pupils
