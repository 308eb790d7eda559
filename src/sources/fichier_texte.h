// The text-list window: a delimited text file read item by item, each item cut into fields on
// the separator the user chooses, shown, and left in the shared records; from there a new base
// is made or an existing one completed, or the list goes on to the Base élèves export.
#pragma once

#include <QString>
#include <QStringList>

#include "app/window_registry.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QRadioButton;

namespace editor {
class FlexGrid;
}
namespace platform {
class DriveList;
class FolderList;
class FileList;
}  // namespace platform

namespace sources {

class BaseChoiceFrame;

class Fichier_texte : public app::Window {
  Q_OBJECT

 public:
  explicit Fichier_texte(QWidget* parent = nullptr);

  QMenuBar* menus;
  QAction* mnuBE2;
  QGroupBox* Frame1;
  platform::DriveList* Drive1;
  platform::FolderList* Dir1;
  platform::FileList* File1;
  QLineEdit* Text1;
  QGroupBox* Frame2;
  QLabel* Label1;
  QRadioButton* Option1;
  QRadioButton* Option2;
  QRadioButton* Option3;
  QLineEdit* Text5;
  QPushButton* chargement;
  QListWidget* List1;
  editor::FlexGrid* Tableau;
  QGroupBox* Frame3;
  QPushButton* creer;
  QPushButton* completer;  // objectName "compléter"
  BaseChoiceFrame* Frame4;
  QPushButton* retour;

  // The window's own state, kept while it is loaded.
  QString listPath;
  QString separator;
  QStringList listItems;
  int itemCount = 0;
  int widestLine = 0;
  QString writtenBase;

  // The handlers, as the controls call them.
  void load();            // chargement
  void createBase();      // creer
  void completeBase();    // lancer_export
  void goBack();          // retour
  void openBaseEleves();  // mnuBE2

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void folderChanged();
  void fillPreview();
};

}  // namespace sources
