// The small window in which the user types the school's UAI (the national school identifier,
// also called RNE). It is created once and keeps what was typed between showings; "Valider"
// gives the UAI to both export windows. Asked for by an export window, it is modal to that
// window and goes when it hides.
#pragma once

#include "app/window_registry.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace baseeleves {

class ExportWindow;

class UAI : public app::Window {
  Q_OBJECT

 public:
  explicit UAI(QWidget* parent = nullptr);

  void setText(const QString& uai);
  // Shows it over `owner`, modal to it: the owner is out of reach until it is answered.
  void askFor(ExportWindow* owner);
  // Hides the window, gives the UAI to both export windows (creating one that does not exist
  // yet), then lets a coding that waited for it run or end (ExportWindow::resumeCoding). A UAI
  // that cannot stand in a file name is refused with a message, and the window stays.
  void validate();

  QLabel* Label1;
  QLineEdit* Text1;
  QPushButton* Valider;

 protected:
  // The close box only hides it, as "Valider" does: it is made once per run. A coding that
  // waited for the UAI ends.
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace baseeleves
