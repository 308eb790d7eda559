// The Base élèves export window: the export table of the shared records, the national coding,
// the INSEE look-up lists and the steps of the export. The two windows of the menus,
// base_eleve_orvaline (Orvaline pupils) and base_eleve_2 (a standard list in column order),
// are this one window over two column tables; each is created at its first showing and then
// only hidden, living until the program ends.
#pragma once

#include <QString>
#include <cstdint>

#include "app/window_registry.h"
#include "baseeleves/coding.h"
#include "baseeleves/export_form.h"
#include "baseeleves/export_layout.h"
#include "baseeleves/export_procedure.h"
#include "baseeleves/insee_files.h"

namespace baseeleves {

class ExportWindow : public app::Window, public ExportForm {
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
  // The folder the window was opened in (the working folder when it was made).
  QString baseFolder() const;
  // Where the four files go: "exports BE" under baseFolder() (in Documents when that is the
  // program's folder) until the user chooses another folder with choix_dossier.
  const QString& exportFolder() const { return exportFolder_; }
  // choix_dossier: the folder dialog; a folder of the program's is refused with a message.
  void chooseExportFolder();

  // "Mise à jour des champs vides et codage conforme aux nomenclatures". The Orvaline window
  // codes with the UAI it has, even none; base_eleve_2 first asks for one in the UAI window,
  // modal to it, and codes once it is given.
  void runCoding();
  // The UAI window was answered ("Valider", or its close box with an empty `uai`): a coding
  // that waited for it runs, or ends with a message when no UAI was given or the records
  // changed meanwhile. A coding waits only while its window is shown.
  void resumeCoding(const QString& uai);
  // "lancer l'exportation": the checks of checkExport() (a coding made for the records now
  // loaded, the communes' codes, the UAI), then the export with the progress bar.
  void startExport();
  // The export of the four files itself, without the checks.
  ExportResult runExport();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Shown again after other records were loaded: the table shows them, and a coding made for
  // the records before is forgotten.
  void showEvent(QShowEvent* event) override;
  // Hidden (Retour, the close box): a coding waiting for the UAI ends with its window.
  void hideEvent(QHideEvent* event) override;
  // The close box hides the window, as "Retour" does: it lives until the program ends.
  void closeEvent(QCloseEvent* event) override;

 private:
  void connectControls();
  void followRecords();
  void fillTable();
  void reachCell(int row, int col);
  void editCell(const QString& text);
  void cycleCivility();
  void toggleInseeLists();
  void showUaiWindow(bool withUai);
  void selectStep(int step);
  void setExportFolder(const QString& folder);
  ExportJob job();

  const ExportLayout& layout_;
  NomenclatureCoding coding_;
  QString schoolUai_;
  QString exportFolder_;
  int currentCol_ = 0;
  int currentRow_ = 0;
  QString lastCivility_;
  int inseeListsShown_ = 0;
  bool codingWaits_ = false;
  std::uint64_t waitingRecords_ = 0;  // the records the waiting coding was asked for
  std::uint64_t tableRecords_ = 0;    // the records the table shows
  bool cellReached_ = false;
  bool userMove_ = false;  // a mouse button or key of the user is moving the current cell
  // The INSEE lists' lines, as the last coding read them.
  InseeLines communeLines_;
  InseeLines countryLines_;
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
