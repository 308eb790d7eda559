// The J'écoute puis j'écris window: a class folder named by the user with three empty
// documents per ticked pupil.
#pragma once

#include "app/window_registry.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class DriveList;
class FolderList;
}  // namespace platform

namespace pupils {

class PupilPicker;

class jpj_liste : public app::Window {
  Q_OBJECT

 public:
  explicit jpj_liste(QWidget* parent = nullptr);
  void onLoad() override;

  PupilPicker* picker;
  QLabel* Label5;
  QLabel* Label3;
  platform::DriveList* Drive1;
  platform::FolderList* Dir1;
  QLabel* Label4;
  QLineEdit* Text1;
  QPushButton* cr_dossier;
  QPushButton* retour;

  // cr_dossier: the class folder and the pupils' documents.
  void createClass();
};

}  // namespace pupils
