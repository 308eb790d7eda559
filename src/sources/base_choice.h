// The frame in which a list window's user picks the base and the table a list completes:
// Frame4 with Drive2, Dir2, File2, Text3, Text4 and lancer_export (and, in the text-list
// window, Label3, annuler and the table label). Hidden until "Compléter une base existante".
#pragma once

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class DriveList;
class FolderList;
class FileList;
}  // namespace platform

namespace sources {

struct BaseChoiceLook {
  QString caption;            // empty: no caption
  QString background;         // a style sheet colour
  QString baseLabel;          // Label3 before Text3; empty: none
  QString tableLabel;         // the label of Text4
  QString tableDefault;       // Text4 at first
  bool withCancel = false;    // annuler, which hides the frame
};

class BaseChoiceFrame : public QGroupBox {
  Q_OBJECT

 public:
  BaseChoiceFrame(const BaseChoiceLook& look, QWidget* parent);

  platform::DriveList* Drive2;
  platform::FolderList* Dir2;
  platform::FileList* File2;
  QLabel* Label3 = nullptr;
  QLineEdit* Text3;
  QLabel* Label4;
  QLineEdit* Text4;
  QPushButton* lancer_export;
  QPushButton* annuler = nullptr;

  // The folder of File2, a separator and its selected file name (the folder alone, ending with
  // the separator, when no file is selected).
  QString chosenBase() const;
};

// Before a list window makes a new base at `path`: true when nothing is there, or when the
// user agrees to replace the file (the question defaults to No).
bool mayPlaceNewBase(const QString& path, const QString& caption);

}  // namespace sources
