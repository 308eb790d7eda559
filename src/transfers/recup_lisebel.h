// The library record transfer: records of the loaded list marked in a grid (by hand, all at
// once, by a word of the title or by a list of titles), then appended to the lisebel table
// of a base the user picks, with new inventory numbers.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "app/window_registry.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace editor {
class FlexGrid;
}

namespace transfers {

class recup_lisebel : public app::Window {
  Q_OBJECT

 public:
  explicit recup_lisebel(QWidget* parent = nullptr);
  // Fills the grid from the list the main window holds; every mark empty.
  void onLoad() override;

  QLabel* Label5;
  editor::FlexGrid* tableau;
  QLabel* Label2;
  QPushButton* tous;
  QPushButton* aucun;
  QPushButton* lancer_copie;
  QGroupBox* Frame1;
  QRadioButton* Option2;
  QRadioButton* Option3;
  QRadioButton* Option1;
  QPushButton* recherche;
  QLineEdit* Text2;
  QLabel* Label1;
  QGroupBox* Frame3;
  QListWidget* List1;
  QPushButton* liste_titres;
  QPushButton* retour;

  // The handlers, as the controls call them.
  void rowColChange(int row, int col);  // the grid's current cell becomes (row, col)
  void markAll(bool marked);            // tous, aucun
  void searchKeyword();                 // recherche
  void readTitleList();                 // Option3
  void compareTitles();                 // liste_titres
  void copyMarked();                    // lancer_copie
  void goBack();                        // retour

  bool isMarked(int record) const;
  const QStringList& titles() const { return titles_; }
  std::int64_t firstNumber() const { return firstNumber_; }
  std::int64_t lastNumber() const { return lastNumber_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void mark(const std::vector<int>& records);
  void showCurrentCell();

  int records_ = 0;       // the source list's records, grid rows 1 to records_
  int lastFieldIndex_ = 0;
  QStringList titles_;
  QString targetPath_;
  std::int64_t firstNumber_ = 0;
  std::int64_t lastNumber_ = 0;
  bool moving_ = false;   // the program moves the current cell: no mark changes
};

}  // namespace transfers
