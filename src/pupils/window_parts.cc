/*
 * Builds the pieces shared by the four per-pupil windows: captioned widgets that carry an object
 * name, a paired drive and folder list, a file list, the tidying of a destination folder, and the
 * window frame. frameWindow is the one that ties them together: it puts the picker's menus in a
 * menu bar, the enlarged heading on top, the picker on the left, and hands back an empty
 * right-hand column for the caller to fill with the widgets made by the other functions.
 */
#include "pupils/window_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/drive_lists.h"
#include "platform/safe_write.h"
#include "pupils/pupil_picker.h"

namespace pupils {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromUtf8(name));
  // Word wrap lets long captions break over several lines instead of widening the column.
  label->setWordWrap(true);
  return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromUtf8(name));
  return button;
}

QPushButton* makeGreenButton(QWidget* parent, const char* name, const QString& caption) {
  // Built on makeButton, so the object name is set the same way and only the style sheet is added.
  QPushButton* button = makeButton(parent, name, caption);
  button->setStyleSheet(QStringLiteral("QPushButton { background: #80FF80; padding: 8px 14px; }"));
  return button;
}

QLineEdit* makeText(QWidget* parent, const char* name, const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromUtf8(name));
  return edit;
}

std::pair<platform::DriveList*, platform::FolderList*> makeDriveAndFolder(QWidget* parent, const char* driveName,
                                                                           const char* folderName) {
  auto* drive = new platform::DriveList(parent);
  drive->setObjectName(QString::fromUtf8(driveName));
  auto* folder = new platform::FolderList(parent);
  folder->setObjectName(QString::fromUtf8(folderName));
  // The names are set before pairing, so the pair is already named when the folder list starts
  // following the drive.
  platform::pairDriveAndFolder(drive, folder);
  return {drive, folder};
}

void tidyWhenChosen(platform::FolderList* destination) {
  // The folder list is both sender and context, so the connection is dropped with the list and the
  // lambda never runs on a destroyed pointer.
  QObject::connect(destination, &platform::FolderList::Change, destination,
                   [destination] { tidyDestination(destination); });
}

// Only the folder's Path() is passed; which folder is tidied depends on what the list shows when
// the call runs.
void tidyDestination(const platform::FolderList* destination) { platform::tidyFolder(destination->Path()); }

platform::FileList* makeFileList(QWidget* parent, const char* name) {
  auto* files = new platform::FileList(parent);
  files->setObjectName(QString::fromUtf8(name));
  return files;
}

QVBoxLayout* frameWindow(QWidget* window, PupilPicker* picker, QLabel* heading) {
  auto* layout = new QVBoxLayout(window);
  auto* bar = new QMenuBar(window);
  // A non-native bar stays inside the window on platforms that would otherwise move it to a global
  // menu bar.
  bar->setNativeMenuBar(false);
  picker->addMenus(bar);
  layout->setMenuBar(bar);
  QFont font = heading->font();
  // Scales the heading's existing size, for example 10 points becomes 12.5, then makes it bold.
  font.setPointSizeF(font.pointSizeF() * 1.25);
  font.setBold(true);
  heading->setFont(font);
  heading->setAlignment(Qt::AlignCenter);
  layout->addWidget(heading);
  auto* body = new QHBoxLayout;
  // Stretch 1 gives the picker all spare width; the side column keeps only its controls' size.
  body->addWidget(picker, 1);
  auto* side = new QVBoxLayout;
  body->addLayout(side);
  layout->addLayout(body, 1);
  // Wide enough for four columns of names and first names side by side.
  window->resize(1260, 760);
  // Returned empty; the caller adds the window's own controls to it.
  return side;
}

}  // namespace pupils
