// The folder file-list window: a folder's files listed, bases made and completed from them, and
// the way back to the main window.
#include "sources/liste_fichiers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/commands.h"
#include "app/extrac.h"
#include "platform/drive_lists.h"
#include "platform/keyboard.h"
#include "sources/base_choice.h"
#include "sources/window_support.h"

namespace {

using namespace sourcestest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class ListeFichiersTest : public WindowTest {
 protected:
  sources::liste_fichiers& window() {
    // An open window is reused, so every call to window() within a test works on the same
    // instance. Otherwise a new window is shown.
    if (auto* w = app::windows().get<sources::liste_fichiers>()) return *w;
    return app::windows().show<sources::liste_fichiers>();
  }
  // A folder of three files, with what the list must leave out: a subfolder, hidden files.
  fs::path schoolFolder() {
    // The three files differ in case and accents. The subfolder CM1 (made through dedans.jpg), the
    // hidden file .miniatures and the hidden folder .cache must all be left out of the list.
    const fs::path dir = tmp_.path() / "c" / "photos";
    for (const char* name : {"zoé.jpg", "Bruno.jpg", "anne.JPG", ".miniatures", "CM1/dedans.jpg", ".cache/x"})
      writeFile(dir / name, "x");
    return dir;
  }
};

TEST_F(ListeFichiersTest, ControlsCarryTheirCaptions) {
  sources::liste_fichiers& w = window();
  EXPECT_EQ(w.windowTitle(), "Liste des fichiers d'un Dossier");
  const std::pair<const char*, const char*> captions[] = {
      {"creer", "Créer la nouvelle  base"},
      {"compléter", "Compléter une base existante"},
      {"lancer_export", "Lancer l'exportation"},
      {"retour", "retour"},
  };
  // Button texts are compared through platform::shownCaption, not as their raw text.
  for (const auto& [name, caption] : captions) EXPECT_EQ(platform::shownCaption(child<QAbstractButton>(w, name)->text()), QString::fromUtf8(caption));
  const std::pair<const char*, const char*> frames[] = {
      {"Frame1", "Recherche du dossier à explorer"},
      {"Frame3", "Création d'une base avec les données de la liste"},
      {"Frame4", "Choix de la base à compléter"}};
  for (const auto& [name, caption] : frames) EXPECT_EQ(child<QGroupBox>(w, name)->title(), QString::fromUtf8(caption));
  EXPECT_EQ(child<QLabel>(w, "Label3")->text(), "Liste des fichiers du dossier");
  EXPECT_EQ(child<QLabel>(w, "Label1")->text(), "Nom de la base de données à créer");
  EXPECT_EQ(child<QLabel>(w, "Label4")->text(), "Nom de la Table ");
  // The default name already ends in ".mdb", so creating a base with it keeps that name as it is.
  EXPECT_EQ(child<QLineEdit>(w, "Text1")->text(), "liste fichiers.mdb");
  EXPECT_EQ(child<QLineEdit>(w, "Text2")->text(), "");
  EXPECT_EQ(child<QLineEdit>(w, "Text2")->placeholderText(), "chemin de la base créée");
  EXPECT_EQ(child<QLineEdit>(w, "Text4")->text(), "");
  EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("annuler")), nullptr);
  for (const char* name : {"Drive1", "Dir1", "File1", "List1", "Drive3", "Dir3", "Drive2", "Dir2", "File2", "Text3"})
    EXPECT_NE(w.findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
  // The file box and the completion frame start hidden, and the list starts empty until a folder
  // is chosen.
  EXPECT_FALSE(w.File1->isVisible());
  EXPECT_FALSE(w.Frame4->isVisible());
  EXPECT_TRUE(w.List1->count() == 0);
  // destFolder starts as the destination folder list's path.
  EXPECT_EQ(w.destFolder, w.Dir3->Path());
}

TEST_F(ListeFichiersTest, ListsTheFolderFilesInNameOrderAndMakesABase) {
  sources::liste_fichiers& w = window();
  // A stale lastFieldIndex of 7 must be replaced. Listing a folder sets it to 1, one field per
  // file, and rowCount to 3.
  app::shared().activeBase.lastFieldIndex = 7;  // what a previous list left
  w.Dir1->setPath(q(schoolFolder()));
  // The order ignores case: anne.JPG comes before Bruno.jpg.
  EXPECT_THAT(items(w.List1), ElementsAre("anne.JPG", "Bruno.jpg", "zoé.jpg"));
  EXPECT_EQ(app::shared().rowCount, 3);
  EXPECT_EQ(app::shared().activeBase.lastFieldIndex, 1);
  // Right after listing, the second shared column is "". It is only in the base that the blank " "
  // appears.
  EXPECT_EQ(sharedRows(2), (std::vector<QStringList>{{"anne.JPG", ""}, {"Bruno.jpg", ""}, {"zoé.jpg", ""}}));

  const fs::path dest = tmp_.path() / "d" / "bases";
  fs::create_directories(dest);
  w.Dir3->setPath(q(dest));
  // The completion frame is opened first, so after creation its file list can be checked for the
  // new base at once.
  click(w, "compléter");
  w.Frame4->Dir2->setPath(q(dest));
  click(w, "creer");
  // The path as the drive lists name it, and the new base at once in the base choice's list.
  const QString base = "d:\\bases\\liste fichiers.mdb";
  // One creation gives two messages, the export notice and then the creation notice. The next test
  // counts them two per base.
  EXPECT_THAT(ui_.messageTexts(), ElementsAre("Exportation effectuée dans la base " + base,
                                              "La base " + base + " est créée, elle contient vos données."));
  EXPECT_EQ(w.Text2->text(), base);
  EXPECT_THAT(items(w.Frame4->File2), ElementsAre("liste fichiers.mdb"));
  EXPECT_EQ(w.Frame4->Text3->text(), "liste fichiers.mdb");
  // lastFieldIndex is 1, so each record holds the file name plus the blank " ".
  const std::vector<QStringList> want = {{"anne.JPG", " "}, {"Bruno.jpg", " "}, {"zoé.jpg", " "}};
  EXPECT_EQ(firstFields(engineRows(dest / "liste fichiers.mdb"), 2), want);
  EXPECT_EQ(firstFields(mdbRows(dest / "liste fichiers.mdb"), 2), want);
  // base10.mdb gives ten fields, which mdb-export also reports.
  EXPECT_EQ(mdbRows(dest / "liste fichiers.mdb")[0].size(), 10);  // base10.mdb
}

TEST_F(ListeFichiersTest, BasesAreMadeInTheDestinationFolderUnderTheTypedName) {
  const fs::path empty = tmp_.path() / "c" / "vide";
  fs::create_directories(empty);
  const fs::path dest = tmp_.path() / "d";
  sources::liste_fichiers& w = window();
  w.Dir1->setPath(q(empty));
  // The folder is empty, so rowCount is 0 and each base made below is an empty copy of the
  // template.
  EXPECT_EQ(app::shared().rowCount, 0);
  w.Dir3->setPath(q(dest));
  const struct {
    const char* typed;
    const char* file;
  } names[] = {{"élèves1", "élèves1.mdb"}, {"liste.final.txt", "liste.final.mdb"}, {"photos.mdb", "photos.mdb"}};
  for (const auto& n : names) {
    w.Text1->setText(QString::fromUtf8(n.typed));
    click(w, "creer");
    EXPECT_TRUE(fs::exists(dest / n.file)) << n.file;
    EXPECT_THAT(mdbRows(dest / n.file), IsEmpty()) << n.file;
  }
  // Three bases, two messages each.
  EXPECT_EQ(ui_.messages.size(), 6u);

  // An empty name makes no ".mdb".
  w.Text1->setText("  ");
  // A name of blanks only is refused with a single message, and no ".mdb" file is made.
  click(w, "creer");
  ASSERT_EQ(ui_.messages.size(), 7u);
  EXPECT_EQ(ui_.messages[6].text, "Indiquez le nom de la base de données à créer.");
  EXPECT_FALSE(fs::exists(dest / ".mdb"));
}

TEST_F(ListeFichiersTest, AnExistingBaseIsKeptWhenTheUserSaysNo) {
  sources::liste_fichiers& w = window();
  w.Dir1->setPath(q(schoolFolder()));
  const fs::path old = writeFile(tmp_.path() / "d" / "liste fichiers.mdb", "la base de l'école");
  w.Dir3->setPath(q(tmp_.path() / "d"));
  // The target already exists, so the only message is a Yes/No question whose default is No. With
  // that answer, the file, Text2 and writtenBase all stay as they were.
  click(w, "creer");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].buttons, platform::Buttons::YesNoDefaultNo);
  EXPECT_EQ(fileBytes(old), "la base de l'école");
  EXPECT_EQ(w.Text2->text(), "");
  EXPECT_EQ(w.writtenBase, "");
}

TEST_F(ListeFichiersTest, CompletesABaseAndTellsWhatStopsIt) {
  const fs::path school = tmp_.path() / "d" / "ecole";
  fs::create_directories(school);
  makeStrictBase(school / "ecole.mdb");
  sources::liste_fichiers& w = window();
  w.Dir1->setPath(q(schoolFolder()));
  click(w, "compléter");
  w.Frame4->Dir2->setPath(q(school));

  const struct {
    const char* what;
    bool select;
    const char* table;
    QString message;
  } steps[] = {
      {"nothing selected", false, "table1", "Veuillez sélectionner la base à compléter. "},
      {"no table named", true, "", ""},
      {"appended", true, "table1", ""},
      {"again, refused by the unique index", true, "table1", "la base cible n'est pas vide , écriture impossible. "},
  };
  const QString base = QFileInfo(q(school / "ecole.mdb")).canonicalFilePath();
  // The steps share one window and one base, so their order matters. The append must come before
  // the repeat that the unique index refuses.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    ui_.messages.clear();
    // A successful append hides the frame, so it is reopened before the next step.
    if (!w.Frame4->isVisible()) click(w, "compléter");
    if (step.select) clickItem(w.Frame4->File2, "ecole.mdb");
    w.Frame4->Text4->setText(QString::fromUtf8(step.table));
    click(w, "lancer_export");
    ASSERT_EQ(ui_.messages.size(), 1u);
    if (std::string(step.what) == "no table named") {
      // With no table named, only the closing words of the message are checked.
      EXPECT_THAT(ui_.messages[0].text.toStdString(), HasSubstr("aucune donnée n'a été ajoutée"));
    } else if (std::string(step.what) == "appended") {
      // The message shows the drive-style path, while writtenBase holds the canonical path.
      EXPECT_EQ(ui_.messages[0].text, "Exportation effectuée dans la base d:\\ecole\\ecole.mdb");
      EXPECT_EQ(w.writtenBase, base);
      EXPECT_FALSE(w.Frame4->isVisible());
    } else {
      EXPECT_EQ(ui_.messages[0].text, step.message);
    }
  }
  // ecole.mdb has four fields: the name, the blank, then champ3 and champ4 left Null. The refused
  // repeat added nothing to it.
  const std::vector<QStringList> want = {{"anne.JPG", " ", "", ""}, {"Bruno.jpg", " ", "", ""}, {"zoé.jpg", " ", "", ""}};
  EXPECT_EQ(engineRows(school / "ecole.mdb"), want);
  EXPECT_EQ(mdbRows(school / "ecole.mdb"), want);
}

TEST_F(ListeFichiersTest, ADriveNotReadyPutsEachDriveListBack) {
  sources::liste_fichiers& w = window();
  click(w, "compléter");
  // Each of the three drive lists is tried. After d:, the unknown x: gives one "Erreur de lecteur"
  // message and the list returns to d:.
  for (platform::DriveList* drive : {w.Drive1, w.Drive3, w.Frame4->Drive2}) {
    SCOPED_TRACE(drive->objectName().toStdString());
    ui_.messages.clear();
    drive->setDrive("d:");
    drive->setDrive("x:");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].title, "Erreur de lecteur");
    EXPECT_EQ(drive->Drive(), "d:");
  }
  // destFolder follows Drive3 to the canonical path of d:'s folder.
  EXPECT_EQ(w.destFolder, QFileInfo(q(tmp_.path() / "d")).canonicalFilePath());
}

TEST_F(ListeFichiersTest, ReturnHandsTheNewBaseToAFreshMainWindow) {
  ASSERT_TRUE(app::hasCommand("mnufichiers"));
  app::windows().show<app::extrac>();
  // The command closes the main window before the file list is used.
  app::runCommand("mnufichiers");
  EXPECT_EQ(app::windows().get<app::extrac>(), nullptr);
  sources::liste_fichiers& w = window();
  w.Dir1->setPath(q(schoolFolder()));
  w.Dir3->setPath(q(tmp_.path() / "d"));
  click(w, "creer");
  // "retour" hides the list and opens a new main window. It hands over the new base, table1,
  // lastFieldIndex 1 and the three listed rows through the shared state.
  click(w, "retour");

  EXPECT_FALSE(w.isVisible());
  ASSERT_NE(app::windows().get<app::extrac>(), nullptr);
  const app::SharedState& s = app::shared();
  EXPECT_EQ(s.activeBase.basePath, w.writtenBase);
  EXPECT_EQ(s.activeBase.tableName, "table1");
  EXPECT_EQ(s.activeBase.lastFieldIndex, 1);
  EXPECT_EQ(s.rowCount, 3);
  EXPECT_EQ(s.dataGrid.at(2, 0), "zoé.jpg");
}

}  // namespace
