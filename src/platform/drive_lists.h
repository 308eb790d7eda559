// The drive, folder and file lists with which the windows choose a file or a folder.
//
//   DriveList  Drive()                the drives of services().drives(); Change when another is chosen
//   FolderList Path()                 a folder and its subfolders; starts on the work folder
//                                     (workFolder(): never the program's own folder);
//                                     Change when the path changes (by the user or the program)
//   FileList   Path(), FileName(),    the files of one folder (at first the work folder):
//              List(i), ListCount()   pattern "*.*", no hidden (a name starting with a dot is
//                                     hidden), system or folder entries, in the order a Windows
//                                     file list shows them (names compared without regard to
//                                     letter case or accents first); Click when the user picks
//                                     a file
//
// Paths are local paths. A folder or file list set to a folder that cannot be read (a drive not
// ready) raises jet::Error 68, which the window shows with handleDriveNotReady().
//
// A window pairs each drive list with its folder list once:
//   platform::pairDriveAndFolder(Drive1, Dir1);
// after which a change of drive moves the folder list to that drive, and a drive not ready shows
// the message and puts the drive list back on the folder list's drive.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <vector>

#include "platform/wine_paths.h"  // Drive

namespace platform {

class DriveList : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveList(QWidget* parent = nullptr);

  // The drive shown, as services().drives() names it ("c:", or a mount point).
  QString Drive() const;
  // Shows `drive` (a drive name, or any folder: the drive holding it) and raises Change when it
  // differs from the one shown.
  void setDrive(const QString& drive);
  // Shows the drive holding `folder` without raising Change.
  void showDriveOf(const QString& folder);
  // The local folder the drive shown opens on.
  QString root() const;
  // True when `folder` lies on the drive shown.
  bool holds(const QString& folder) const;

 Q_SIGNALS:
  void Change();

 private:
  int indexOfDrive(const QString& driveOrFolder) const;
  std::vector<platform::Drive> drives_;
  bool quiet_ = false;
};

class FolderList : public QListWidget {
  Q_OBJECT

 public:
  explicit FolderList(QWidget* parent = nullptr);

  QString Path() const { return path_; }
  // Lists `folder` with its parents and subfolders and raises Change when the path differs.
  // jet::Error 68 when the folder cannot be read; the list is then left as it was.
  void setPath(const QString& folder);
  // Lists the same folder again (after folders were made in it), without raising Change.
  void Refresh();

 Q_SIGNALS:
  void Change();

 private:
  void fill();
  QString path_;
};

class FileList : public QListWidget {
  Q_OBJECT

 public:
  explicit FileList(QWidget* parent = nullptr);

  QString Path() const { return path_; }
  // Lists the files of `folder`; nothing is selected afterwards. jet::Error 68 when the
  // folder cannot be read; the list is then left as it was.
  void setPath(const QString& folder);
  // Patterns separated by ";", as "*.txt;*.csv". "*.*" matches every name, with or without a dot.
  QString Pattern() const { return pattern_; }
  void setPattern(const QString& pattern);
  // The selected file's name (without folder); empty when none is selected.
  QString FileName() const;
  // Selects `name` when it is listed (as a click would, without raising Click).
  void setFileName(const QString& name);
  QString List(int i) const;
  int ListCount() const { return count(); }
  // The full path of the selected file; empty when none is selected.
  QString filePath() const;
  // Lists the folder again (after files were added or removed); the selected file stays
  // selected when it is still there, without raising Click.
  void Refresh();

 Q_SIGNALS:
  void Click();

 private:
  QStringList listed(const QString& folder) const;
  QString path_;
  QString pattern_ = QStringLiteral("*.*");
  bool filling_ = false;
};

// The file names of `folder` as a FileList shows them with `pattern`. jet::Error 68 when the
// folder cannot be read.
QStringList listFiles(const QString& folder, const QString& pattern = QStringLiteral("*.*"));
// Sorts names as a Windows file list does: without regard to letter case or accents, then
// exactly, so that the order never depends on the order the system gave.
void sortFileNames(QStringList& names);

// Error 68 from a folder or file list of this pair: the message "Lecteur non prêt. Veuillez
// réessayer." titled "Erreur de lecteur" with the critical icon, then the drive list back on
// the drive of the folder list.
void handleDriveNotReady(DriveList& drive, const FolderList& folder);

// A change of `drive` moves `folder` to it (to the folder it is in when it is already on that
// drive, else to the drive's root), with the drive-not-ready handling above.
void pairDriveAndFolder(DriveList* drive, FolderList* folder);

// Shows in `files` the files of the folder `folder` shows; false, after the drive-not-ready
// handling above, when that folder cannot be read.
bool listFolderFiles(DriveList& drive, FolderList& folder, FileList& files);

}  // namespace platform
