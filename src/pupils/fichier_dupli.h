// The duplication window: one chosen file copied once per ticked pupil, each copy named after
// a prefix and the pupil's label, with the list of the copies made.
#pragma once

#include "app/window_registry.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform {
class DriveList;
class FileList;
class FolderList;
}  // namespace platform

namespace pupils {

class PupilPicker;

class fichier_dupli : public app::Window {
  Q_OBJECT

 public:
  explicit fichier_dupli(QWidget* parent = nullptr);
  void onLoad() override;

  PupilPicker* picker;
  QGroupBox* Frame2;
  platform::DriveList* Drive1;
  platform::FolderList* Dir1;
  platform::FileList* File1;
  QGroupBox* Frame1;
  QLabel* Label6;
  QLineEdit* Text2;
  QLabel* Label7;
  QLineEdit* Text3;
  QLabel* Label3;
  platform::DriveList* Drive2;
  platform::FolderList* Dir2;
  QPushButton* cr_fichier;
  QLabel* Label4;
  QListWidget* List2;
  QPushButton* retour;

  // File1: the chosen file's name and, without its extension, the prefix.
  void chooseFile();
  // cr_fichier: the copies, added to List2.
  void duplicate();

 private:
  void listFiles();
};

}  // namespace pupils
