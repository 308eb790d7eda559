// The controls of the two Base élèves export windows, as a form file would hold them: made,
// named, laid out, described for screen readers and put in tab order by setupForm(); the
// window (export_window.h) connects them and answers them.
#pragma once

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QWidget;

namespace editor {
class FlexGrid;
}
namespace platform {
class FolderList;
}

namespace baseeleves {

struct ExportLayout;

struct ExportForm {
  // Makes every control as a child of `window`, with the captions of `layout`.
  void setupForm(QWidget* window, const ExportLayout& layout);

  QMenuBar* menus;
  QAction* mnuparam;
  editor::FlexGrid* tableau;
  // Under the table once coded: what the colours of the marked rows say.
  QLabel* legende;
  // Under the table when the records changed since the coding: it must be run again.
  QLabel* avis_codage;
  // Beside the table once shown: the INSEE lists, each under the box that filters it.
  QLineEdit* filtre_communes;
  QListWidget* List3;
  QLineEdit* filtre_pays;
  QListWidget* List2;
  // The edit box of the current cell, and who and what it is.
  QLabel* Label3;
  QLineEdit* Text2;
  QLabel* Label2;
  // The UAI (a click on Label1 asks for it), and beside it the folder of the export's files.
  QLabel* Label1;
  QLabel* Label4;
  QLabel* Label6;
  QLineEdit* Text3;
  QPushButton* choix_dossier;
  QPushButton* mise_a_jour;
  QProgressBar* ProgressBar1;
  QPushButton* voir_insee;
  QPushButton* nomenclatures;
  QPushButton* lancer_export;
  QPushButton* retour;
  QLabel* Label5;
  QListWidget* List1;
  // Hidden: the folder the window was opened in.
  platform::FolderList* Dir1;
};

}  // namespace baseeleves
