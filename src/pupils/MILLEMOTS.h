// The 1000 mots window: the ticked pupils written as a pupil group of that reading program,
// a names file and a parameter file named after the next free group number.
#pragma once

#include "app/window_registry.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class DriveList;
class FileList;
class FolderList;
}  // namespace platform

namespace pupils {

class PupilPicker;

class MILLEMOTS : public app::Window {
  Q_OBJECT

 public:
  explicit MILLEMOTS(QWidget* parent = nullptr);
  void onLoad() override;

  PupilPicker* picker;
  QLabel* Label5;
  QLabel* Label3;
  platform::DriveList* Drive1;
  platform::FolderList* Dir1;
  platform::FileList* File1;
  QLineEdit* Text1;  // the stem of the two files, hidden
  QLabel* Label6;
  QLineEdit* Text2;  // the group name
  QPushButton* cr_fichier;
  QPushButton* retour;

  // Dir1 changed: the folder's files, and the stem after its last group.
  void folderChanged();
  // cr_fichier: the group files.
  void createGroup();

 private:
  // Text1 (and Text2, unless `keepTypedName` and the user changed it) take the next free stem
  // of File1's files.
  void proposeStem(bool keepTypedName = false);
};

}  // namespace pupils
