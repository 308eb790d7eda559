// The Base élèves export window: the export table of the shared records, the national coding,
// the INSEE look-up lists and the steps of the export. The two windows of the menus,
// base_eleve_orvaline (Orvaline pupils) and base_eleve_2 (a standard list in column order),
// are this one window over two column tables; each is created at its first showing and then
// only hidden, living until the program ends.
#pragma once

#include <QString>
#include <QStringList>

#include "app/window_registry.h"
#include "baseeleves/coding.h"
#include "baseeleves/export_layout.h"
#include "baseeleves/xml_export.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QProgressBar;
class QPushButton;

namespace editor {
class FlexGrid;
}
namespace platform {
class FolderList;
}

namespace baseeleves {

class ExportWindow : public app::Window {
  Q_OBJECT

 public:
  explicit ExportWindow(const ExportLayout& layout, QWidget* parent = nullptr);
  // First showing: the steps list and the table.
  void onLoad() override;

  const ExportLayout& layout() const { return layout_; }
  const QString& schoolUai() const { return schoolUai_; }
  // The UAI entered in the UAI window, shown in Label4.
  void setSchoolUai(const QString& uai);
  const NomenclatureCoding& coding() const { return coding_; }
  // The table cell last reached (row 0 is the header row).
  int currentCol() const { return currentCol_; }
  int currentRow() const { return currentRow_; }
  // The folder under which "exports BE" is made: the working folder when the window was made.
  QString baseFolder() const;

  // "Mise à jour des champs vides et codage conforme aux nomenclatures". The Orvaline window
  // codes with the UAI it has, even none; base_eleve_2 first asks for one in the UAI window,
  // and codes once it is given.
  void runCoding();
  // True once, after a coding has waited for the UAI.
  bool takeWaitingCoding();
  // The coding that waited for the UAI ends without one: the user is told.
  void codingWithoutUai();
  // "lancer l'exportation": checks that the coding was done, that every pupil has the codes of
  // a commune of birth (else lists them) and that a UAI is set, then runs the export with the
  // progress bar and names the four files and their folder at the end.
  void startExport();
  // The export of the four files itself, without the checks.
  ExportResult runExport();

  editor::FlexGrid* tableau;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLineEdit* Text2;
  QListWidget* List1;
  QListWidget* List2;
  QListWidget* List3;
  QPushButton* mise_a_jour;
  QProgressBar* ProgressBar1;
  QPushButton* voir_insee;
  QPushButton* nomenclatures;
  QPushButton* lancer_export;
  QPushButton* retour;
  // Above the INSEE lists: what is typed keeps the lines that hold it.
  QLineEdit* filtre_communes;
  QLineEdit* filtre_pays;
  // Under the table once coded: what the colours of the marked rows say.
  QLabel* legende;
  platform::FolderList* Dir1;
  QAction* mnuparam;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The close box hides the window, as "Retour" does: it lives until the program ends.
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void fillTable();
  void reachCell(int row, int col);
  void editCell(const QString& text);
  void cycleCivility();
  void toggleInseeLists();
  void openNomenclatures();
  void showUaiWindow(bool withUai);
  void selectStep(int step);
  void markCommune(int row);
  // The lines of an INSEE list, with the form in which they are searched.
  struct SearchableLines {
    SearchableLines() = default;
    explicit SearchableLines(const QStringList& shown);
    QStringList lines;
    QStringList forms;
  };
  // Shows in `list` the lines that hold what is typed, all of them when nothing is.
  void filterList(QListWidget* list, const SearchableLines& lines, const QString& typed);
  QString pupilName(int record) const;

  const ExportLayout& layout_;
  NomenclatureCoding coding_;
  QString schoolUai_;
  int currentCol_ = 0;
  int currentRow_ = 0;
  QString lastCivility_;
  int inseeListsShown_ = 0;
  bool codingWaits_ = false;
  bool cellReached_ = false;
  bool coded_ = false;     // a coding has put codes in the table
  bool userMove_ = false;  // a mouse button or key of the user is moving the current cell
  QMenuBar* menus_;
  // The INSEE lists' lines, as the last coding read them.
  SearchableLines communeLines_;
  SearchableLines countryLines_;
};

class base_eleve_orvaline final : public ExportWindow {
  Q_OBJECT

 public:
  explicit base_eleve_orvaline(QWidget* parent = nullptr) : ExportWindow(orvalineLayout(), parent) {}
};

class base_eleve_2 final : public ExportWindow {
  Q_OBJECT

 public:
  explicit base_eleve_2(QWidget* parent = nullptr) : ExportWindow(standardLayout(), parent) {}
};

}  // namespace baseeleves
