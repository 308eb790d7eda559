// The pupil picker of the four per-pupil windows: the check-box list `List1` in four columns,
// filled from the main window's list or from a text file, with `tous` and `aucun`, and the
// two menus that fill it.
//
// The windows differ only by what PickerSetup says: the captions, whether List1 waits hidden
// for a first fill, and whether the labels of the main window's list are kept or rebuilt
// from DataGrid when the pupils are read (the J'écoute puis j'écris window).
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QMenuBar;
class QPushButton;

namespace pupils {

struct PickerSetup {
  const char* label1;          // "Liste des élèves"
  const char* label2;          // "Cochez les élèves choisis"
  const char* baseMenu;        // "Utiliser la base active"
  const char* textMenu;        // "Ouvrir un fichier texte"
  bool listHiddenAtLoad = false;
  bool keepGridLabels = true;  // false: labels of the base rebuilt from DataGrid when read
};

// Captions of the two fill menus as most windows spell them.
inline constexpr const char* kBaseMenu = "Utiliser la base active";
inline constexpr const char* kTextMenu = "Ouvrir un fichier texte";

class PupilPicker : public QWidget {
  Q_OBJECT

 public:
  PupilPicker(const PickerSetup& setup, QWidget* parent);

  QLabel* Label1;
  QLabel* Label2;
  QListWidget* List1;
  QPushButton* tous;
  QPushButton* aucun;
  QAction* mnubase;          // "mnubaseactive": fills from the main window's list
  QAction* mnutexte;         // "mnufichiertexte": fills from a text file

  // The two menus, as items of the window's menu bar.
  void addMenus(QMenuBar* bar);

  // The records of the main window's list (DataGrid rows 0 .. RowCount - 1), one label each.
  void fillFromActiveBase();
  // Asks for a text file and lists its items, one pupil each. A cancelled dialog or a file
  // that cannot be read leaves the list as it was.
  void fillFromTextFile();
  void tickAll(bool ticked);

  int pupilCount() const { return pupilCount_; }
  // Label of entry i as kept by the last fill (empty for the base's entries when they are
  // rebuilt rather than kept).
  QString pupilLabel(int i) const;
  // "base" or "texte": where the entries came from.
  QString sourceMode() const;
  bool isTicked(int i) const;
  // The labels of the ticked entries, in list order.
  QStringList tickedLabels() const;

 private:
  void showLabels(const QStringList& labels);

  PickerSetup setup_;
  std::vector<QString> pupilLabels_;
  int pupilCount_ = 0;
  bool fromText_ = false;
};

}  // namespace pupils
