#include "platform/drive_lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "jet/util/error.h"
#include "platform/program_folder.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }
QString canonicalOf(const fs::path& p) { return QFileInfo(q(p)).canonicalFilePath(); }

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  QFile f(q(p));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Two drives that can be read and one whose folder is missing, as an unplugged key would be.
class DriveListsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
  }
  void SetUp() override {
    fs::create_directories(tmp_.path() / "c" / "École");
    fs::create_directories(tmp_.path() / "d" / "listes");
    services_.driveList = {{"c:", q(tmp_.path() / "c")},
                           {"d:", q(tmp_.path() / "d")},
                           {"x:", q(tmp_.path() / "absent")}};
  }

  testsupport::TempDir tmp_;
  testsupport::ScriptedServices services_;
};

TEST_F(DriveListsTest, FileListShowsVisibleFilesInWindowsNameOrder) {
  const fs::path dir = tmp_.path() / "c" / "École";
  for (const char* name : {"b.txt", "A.csv", "école.txt", "Zèbre", "noext", "c.TXT", "ecole.txt", ".cache",
                           "sous-dossier/dedans.txt", ".cachée/x.txt"})
    touch(dir / name);
  fs::create_symlink(tmp_.path() / "nowhere", dir / "lien-cassé");
  ASSERT_EQ(::mkfifo((dir / "tube").c_str(), 0600), 0);

  platform::FileList files;
  EXPECT_EQ(files.Pattern(), "*.*");
  files.setPath(q(dir));
  QStringList shown;
  for (int i = 0; i < files.ListCount(); ++i) shown << files.List(i);
  // Case and accents count only after the letters; no folder, dot-file, pipe or broken link.
  EXPECT_THAT(shown, ElementsAre("A.csv", "b.txt", "c.TXT", "ecole.txt", "école.txt", "noext", "Zèbre"));
  EXPECT_EQ(files.FileName(), "");
  EXPECT_EQ(files.Path(), canonicalOf(dir));

  files.setPattern("*.txt");
  EXPECT_EQ(files.ListCount(), 4);
  EXPECT_EQ(files.List(1), "c.TXT");
}

TEST_F(DriveListsTest, FileListClickNamesThePickedFile) {
  const fs::path dir = tmp_.path() / "d" / "listes";
  touch(dir / "classe.txt");
  touch(dir / "autre.csv");
  platform::FileList files;
  files.setPath(q(dir));
  QSignalSpy clicks(&files, &platform::FileList::Click);
  files.setCurrentRow(1);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(files.FileName(), "classe.txt");
  EXPECT_EQ(files.filePath(), canonicalOf(dir / "classe.txt"));

  files.setPath(q(dir));  // listed again: nothing picked
  EXPECT_EQ(files.FileName(), "");
  EXPECT_EQ(files.filePath(), "");
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(DriveListsTest, FolderListStartsOnTheWorkingFolderAndListsVisibleSubfolders) {
  platform::FolderList hidden;
  EXPECT_EQ(hidden.Path(), QFileInfo(QDir::currentPath()).canonicalFilePath());
  EXPECT_EQ(platform::FileList().Path(), hidden.Path());

  const fs::path dir = tmp_.path() / "c" / "École";
  for (const char* sub : {"b", "A", ".cachée", "écrits", "Z"}) fs::create_directories(dir / sub);
  touch(dir / "fichier.txt");
  platform::FolderList folders;
  QSignalSpy changes(&folders, &platform::FolderList::Change);
  folders.setPath(q(dir));
  EXPECT_EQ(changes.count(), 1);
  QStringList shown;
  for (int i = 0; i < folders.count(); ++i) shown << folders.item(i)->text().trimmed();
  EXPECT_THAT(shown, ElementsAre("c:\\", "École", "A", "b", "écrits", "Z"));
  EXPECT_EQ(folders.currentItem()->text().trimmed(), "École");

  folders.setPath(q(dir));  // the same folder: no change
  EXPECT_EQ(changes.count(), 1);
  // Opening a subfolder goes into it.
  Q_EMIT folders.itemActivated(folders.item(4));
  EXPECT_EQ(folders.Path(), canonicalOf(dir / "écrits"));
  EXPECT_EQ(changes.count(), 2);

  try {
    folders.setPath(q(tmp_.path() / "absent"));
    ADD_FAILURE() << "no error for a missing folder";
  } catch (const jet::Error& e) {
    EXPECT_EQ(e.number(), 68);
  }
  EXPECT_EQ(folders.Path(), canonicalOf(dir / "écrits"));
}

TEST_F(DriveListsTest, ChangingTheDriveMovesTheFolderList) {
  platform::DriveList drive;
  platform::FolderList folder;
  platform::pairDriveAndFolder(&drive, &folder);
  ASSERT_EQ(drive.count(), 3);
  QSignalSpy folderChanges(&folder, &platform::FolderList::Change);

  drive.setDrive("d:");
  EXPECT_EQ(drive.Drive(), "d:");
  EXPECT_EQ(folder.Path(), canonicalOf(tmp_.path() / "d"));
  folder.setPath(q(tmp_.path() / "d" / "listes"));
  drive.setDrive("D:\\");  // the drive shown already: nothing moves
  EXPECT_EQ(folder.Path(), canonicalOf(tmp_.path() / "d" / "listes"));
  drive.setCurrentIndex(0);  // as the user picks "c:"
  EXPECT_EQ(folder.Path(), canonicalOf(tmp_.path() / "c"));
  EXPECT_EQ(folderChanges.count(), 3);
  EXPECT_TRUE(services_.messages.empty());
}

TEST_F(DriveListsTest, ADriveNotReadyIsToldAndTheDriveListGoesBack) {
  platform::DriveList drive;
  platform::FolderList folder;
  platform::pairDriveAndFolder(&drive, &folder);
  drive.setDrive("d:");
  QSignalSpy folderChanges(&folder, &platform::FolderList::Change);
  QSignalSpy driveChanges(&drive, &platform::DriveList::Change);

  drive.setDrive("x:");
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, "Lecteur non prêt. Veuillez réessayer.");
  EXPECT_EQ(services_.messages[0].title, "Erreur de lecteur");
  EXPECT_EQ(services_.messages[0].icon, platform::Icon::Critical);
  EXPECT_EQ(drive.Drive(), "d:");
  EXPECT_EQ(folder.Path(), canonicalOf(tmp_.path() / "d"));
  EXPECT_EQ(folderChanges.count(), 0);
  EXPECT_EQ(driveChanges.count(), 1);  // the user's change only; going back is silent

  // A folder that vanished under the list is the same fault.
  fs::create_directories(tmp_.path() / "d" / "clé");
  folder.setPath(q(tmp_.path() / "d" / "clé"));
  fs::remove(tmp_.path() / "d" / "clé");
  Q_EMIT folder.itemActivated(folder.item(folder.count() - 1));
  ASSERT_EQ(services_.messages.size(), 2u);
  EXPECT_EQ(services_.messages[1].title, "Erreur de lecteur");
}

// Started from the program's folder (the Start menu's shortcut of old, an unpacked zip, the file
// manager), the lists open on Documents: a standard account cannot write among the program's
// files, and nothing is to be written there anyway.
TEST_F(DriveListsTest, StartedInTheProgramsFolderTheListsOpenOnDocuments) {
  const fs::path program = tmp_.path() / "c" / "Program Files" / "Quillon";
  const fs::path documents = tmp_.path() / "c" / "Users" / "enseignant" / "Documents";
  fs::create_directories(program / "manuel");
  fs::create_directories(documents / "Listes");
  const QString previous = QDir::currentPath();
  platform::setProgramFolder(q(program));
  platform::setDocumentsFolder(q(documents));

  for (const fs::path& start : {program, program / "manuel"}) {
    ASSERT_TRUE(QDir::setCurrent(q(start)));
    EXPECT_EQ(platform::workFolder(), q(documents)) << start;
    platform::DriveList drive;
    platform::FolderList folder;
    platform::FileList files;
    EXPECT_EQ(folder.Path(), canonicalOf(documents)) << start;
    EXPECT_EQ(files.Path(), canonicalOf(documents)) << start;
    EXPECT_EQ(drive.Drive(), "c:") << start;
    EXPECT_EQ(folder.currentItem()->text().trimmed(), "Documents");
  }
  // The working folder itself everywhere else, a folder whose name begins like the program's too.
  fs::create_directories(tmp_.path() / "d" / "Quillon 2");
  ASSERT_TRUE(QDir::setCurrent(q(tmp_.path() / "d" / "Quillon 2")));
  EXPECT_EQ(platform::FolderList().Path(), canonicalOf(tmp_.path() / "d" / "Quillon 2"));

  // At start-up the program moves there once: relative names and the system's dialogs follow.
  ASSERT_TRUE(QDir::setCurrent(q(program)));
  platform::enterWorkFolder();
  EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), canonicalOf(documents));

  QDir::setCurrent(previous);
  platform::setProgramFolder({});
  platform::setDocumentsFolder({});
}

// A folder on a network share that no drive letter opens on (Documents redirected to the
// school's server): the folder list climbs to the share, named as Windows names it, and the
// drive list offers the share. Under Wine the prefix's shares are drives already, as here.
TEST_F(DriveListsTest, AFolderOnAShareIsShownUnderTheSharesName) {
  fs::create_directories(tmp_.path() / "serveur" / "ORVALINE");
  services_.driveList.push_back({"\\\\ecole\\partage", q(tmp_.path() / "serveur")});
  platform::DriveList drive;
  platform::FolderList folder;
  platform::pairDriveAndFolder(&drive, &folder);
  folder.setPath(q(tmp_.path() / "serveur" / "ORVALINE"));
  drive.showDriveOf(folder.Path());
  EXPECT_EQ(drive.Drive(), "\\\\ecole\\partage");
  QStringList shown;
  for (int i = 0; i < folder.count(); ++i) shown << folder.item(i)->text().trimmed();
  EXPECT_THAT(shown, ElementsAre("\\\\ecole\\partage", "ORVALINE"));
  drive.setDrive("c:");
  EXPECT_EQ(folder.Path(), canonicalOf(tmp_.path() / "c"));
  drive.setDrive("\\\\ECOLE\\partage");
  EXPECT_EQ(folder.Path(), canonicalOf(tmp_.path() / "serveur"));
}

}  // namespace
