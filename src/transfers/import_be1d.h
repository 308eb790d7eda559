// The Base élèves import: the two extracts chosen, read, converted and previewed, then
// appended to the enfants table of an Orvaline base with new pupil numbers.
#pragma once

#include <QString>

#include "app/window_registry.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace editor {
class FlexGrid;
}
namespace platform {
class DriveList;
class FolderList;
class FileList;
}

namespace transfers {

class import_be1d : public app::Window {
  Q_OBJECT

 public:
  explicit import_be1d(QWidget* parent = nullptr);
  // Tells the user which two files the import needs.
  void onLoad() override;

  QGroupBox* Frame1;
  platform::DriveList* Drive1;
  platform::FolderList* Dir1;
  platform::FileList* File1;
  QPushButton* Command1;
  QPushButton* Command2;
  QLabel* Label5;
  QGroupBox* Frame2;
  QLabel* Label2;
  QLineEdit* Text1;
  QLabel* Label4;
  QLineEdit* Text2;
  QPushButton* chargement;
  QGroupBox* Frame3;
  editor::FlexGrid* tableau;
  QPushButton* completer;  // objectName "compléter"
  QGroupBox* Frame4;
  QLabel* Label1;
  platform::DriveList* Drive2;
  platform::FolderList* Dir2;
  platform::FileList* File2;
  QLabel* Label3;
  QLineEdit* Text3;
  QPushButton* lancer_export;
  QPushButton* annuler;
  QPushButton* retour;

  // The handlers, as the controls call them.
  void pickPupilsFile();     // Command1
  void pickGuardiansFile();  // Command2
  void readExtracts();       // chargement
  void writeToBase();        // lancer_export
  void goBack();             // retour

  const QString& pupilsPath() const { return pupilsPath_; }
  const QString& guardiansPath() const { return guardiansPath_; }
  const QString& lastWrittenBase() const { return lastWrittenBase_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QGroupBox* buildSourceFrame();
  QGroupBox* buildTargetFrame();
  void showPreview();
  void message(const QString& text);

  QString selectedFile_;
  QString pupilsPath_;
  QString guardiansPath_;
  QString targetPath_;
  QString lastWrittenBase_;
  // Rows of the last read, 0 before any: the converted rows the append writes.
  int loadedRows_ = 0;
};

}  // namespace transfers
