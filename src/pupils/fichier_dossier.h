// The folders-and-files window: for each ticked pupil, inside one group folder, a folder, an
// empty document, or an empty document inside a folder.
#pragma once

#include "app/window_registry.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class DriveList;
class FolderList;
}  // namespace platform

namespace pupils {

class PupilPicker;

class fichier_dossier : public app::Window {
  Q_OBJECT

 public:
  explicit fichier_dossier(QWidget* parent = nullptr);
  // Lists the pupils of the main window's list.
  void onLoad() override;

  PupilPicker* picker;
  QRadioButton* Option1;
  QRadioButton* Option2;
  QRadioButton* Option3;
  QGroupBox* Frame1;
  QRadioButton* Option4;
  QRadioButton* Option5;
  QRadioButton* Option6;
  QRadioButton* Option7;
  QLabel* Label3;
  platform::DriveList* Drive1;
  platform::FolderList* Dir1;
  QLabel* Label4;
  QLineEdit* Text1;
  QPushButton* cr_dossier;
  QPushButton* retour;

  // cr_dossier: makes the group folder and the ticked pupils' items.
  void createItems();
};

}  // namespace pupils
