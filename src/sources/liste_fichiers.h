// The folder file-list window: the names of a folder's files become a one-field list, and from
// it a new base (one record per file, the name in its first field) or records appended to a
// table of an existing base.
#pragma once

#include <QString>

#include "app/window_registry.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform {
class DriveList;
class FolderList;
class FileList;
}  // namespace platform

namespace sources {

class BaseChoiceFrame;

class liste_fichiers : public app::Window {
  Q_OBJECT

 public:
  explicit liste_fichiers(QWidget* parent = nullptr);
  void onLoad() override;

  QGroupBox* Frame1;
  platform::DriveList* Drive1;
  platform::FolderList* Dir1;
  platform::FileList* File1;  // hidden
  QLabel* Label3;
  QListWidget* List1;
  QGroupBox* Frame3;
  platform::DriveList* Drive3;
  platform::FolderList* Dir3;
  QLabel* Label1;
  QLineEdit* Text1;
  QLineEdit* Text2;
  QPushButton* creer;
  QPushButton* completer;  // objectName "compléter"
  BaseChoiceFrame* Frame4;
  QPushButton* retour;

  // The window's own state, kept while it is loaded.
  QString destFolder;
  QString writtenBase;

  // The handlers, as the controls call them.
  void fillList();      // a change of Dir1
  void createBase();    // creer
  void completeBase();  // lancer_export
  void goBack();        // retour
};

}  // namespace sources
