// The list editor of the main window: the field list frame `Frame1` with its filter, grid
// and output buttons, and the password gate `mdpasse` of the Orvaline base. It works on the
// active base of the shared state and leaves the records it reads in DataGrid/RowCount.
#pragma once

#include "app/main_body.h"
#include "app/shared_state.h"
#include "schooldb/presets.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace editor {

class FlexGrid;
struct ListSource;

class ListEditor : public app::MainBody {
  Q_OBJECT

 public:
  explicit ListEditor(QWidget* parent = nullptr);

  // The main window's load handler: the base another window left in HandOverPath, else the
  // Orvaline preset with its password gate.
  void mainWindowLoaded() override;

  // The menu presets and the hand-over load of the main window.
  void applyPreset(const schooldb::Preset& preset, bool showFieldList);
  void handOverLoad();

  // Reads the active table (with the password gate first for an Orvaline base).
  void loadActiveTable();
  // The search of the filter frame; ends with showList().
  void runSearch();
  // Shows the records of the last load or search with the ticked fields.
  void showList();
  void saveListFile();
  void copyToClipboard();

  // The gate's buttons.
  void confirmPassword();
  void cancelPassword();

  // The field list's buttons.
  void tickAll();
  void keepFirstOnly();
  void reinitialise();

  // What the list editor read last; kept per instance, as the main window's own variables.
  int rowsRead() const { return rowsRead_; }
  int shownCount() const { return shownCount_; }
  // The statement of the last search, and its condition part.
  const QString& lastStatement() const { return lastStatement_; }
  const QString& whereClause() const { return whereClause_; }

 Q_SIGNALS:
  // The paste window is to be shown, after a copy to the clipboard.
  void pasteWindowWanted();

 private:
  void buildFieldFrame();
  void buildFilterFrame(QWidget* parent);
  void buildGate();
  bool openPasswordGate();
  void readActiveTable();
  void clearLists();
  void publishRows(int rows);
  // Marks the ticked fields as the list's, for the windows that label pupils with them.
  void publishChosenFields();
  void reportFailure(int number, const QString& table);
  ListSource currentList() const;
  std::vector<int> tickedFields() const;

  app::SharedState& shared_;
  int rowsRead_ = 0;
  int shownCount_ = 0;
  QString storedPassword_;
  QString whereClause_;
  QString lastStatement_;
  QString savePath_;
  bool awaitingPassword_ = false;

  QGroupBox* frame1_ = nullptr;
  QGroupBox* gate_ = nullptr;
  QLabel* gateBase_ = nullptr;  // Label6: the base the gate opens
  QGroupBox* filter_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QListWidget* list1_ = nullptr;
  QListWidget* list2_ = nullptr;
  QListWidget* list3_ = nullptr;
  QListWidget* list4_ = nullptr;
  QListWidget* list5_ = nullptr;
  QListWidget* list6_ = nullptr;
  QLineEdit* critere_ = nullptr;
  QLineEdit* critere2_ = nullptr;
  QLabel* label2_ = nullptr;
  QRadioButton* et_ = nullptr;
  QRadioButton* ou_ = nullptr;
  QLineEdit* resultat_ = nullptr;
  QPushButton* filtrer_ = nullptr;
  QCheckBox* extCsv_ = nullptr;
  QCheckBox* extRtf_ = nullptr;
  FlexGrid* grid_ = nullptr;
  QLineEdit* password_ = nullptr;
};

// Ticks of the check-box lists (List1, List2, List5).
bool isTicked(const QListWidget* list, int row);
void setTicked(QListWidget* list, int row, bool ticked);

}  // namespace editor
