// The paste window: after the list went to the clipboard, it opens an empty read-only document
// of the application the user ticks, so that the list can be pasted into it.
#pragma once

#include <QString>

#include "app/window_registry.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace editor {

class coller : public app::Window {
  Q_OBJECT

 public:
  explicit coller(QWidget* parent = nullptr);

  // The template of the ticked option, in the program's folder; empty when none is ticked.
  QString templatePath() const;

  QLabel* Label1;
  QRadioButton* word;
  QRadioButton* excel;
  QRadioButton* OO_texte;
  QRadioButton* OO_calc;
  QRadioButton* bloc_note;
  QPushButton* Command1;
  QPushButton* retour;

 private:
  void openChosenApplication();

  QButtonGroup* options_;
};

}  // namespace editor
