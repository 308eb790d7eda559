// The text-list window: choosing and loading a list, the preview, making and completing bases,
// and the way back to the main window.
#include "sources/fichier_texte.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include "app/commands.h"
#include "app/extrac.h"
#include "editor/flex_grid.h"
#include "platform/drive_lists.h"
#include "platform/keyboard.h"
#include "sources/base_choice.h"
#include "sources/window_support.h"

namespace {

using namespace sourcestest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class FichierTexteTest : public WindowTest {
 protected:
  // Returns the window already loaded, or shows a new one when none is, so every helper in a test
  // works on one instance until the windows are unloaded.
  sources::Fichier_texte& window() {
    if (auto* w = app::windows().get<sources::Fichier_texte>()) return *w;
    return app::windows().show<sources::Fichier_texte>();
  }
  // Writes the list file and picks it in Dir1 and File1, as the user does.
  fs::path choose(const std::string& name, const std::string& bytes) {
    // The list goes under the temporary folder's c/listes, which the expected messages and fields
    // read as c:\listes.
    const fs::path path = writeFile(tmp_.path() / "c" / "listes" / name, bytes);
    sources::Fichier_texte& w = window();
    w.Dir1->setPath(q(path.parent_path()));
    // Refresh makes the file just written appear in File1 before clickItem looks for it by name.
    w.File1->Refresh();
    clickItem(w.File1, QString::fromStdString(name));
    return path;
  }
  // Ticks an option (1 to 3; 0 none) and loads.
  void load(int option, const QString& other = {}) {
    sources::Fichier_texte& w = window();
    // With option 0 nothing is ticked, so loading asks which separator to use, as the case without
    // a separator expects.
    if (option == 1) click(w, "Option1");
    if (option == 2) click(w, "Option2");
    if (option == 3) {
      click(w, "Option3");
      // The other separator is typed after Option3 is clicked, since Text5 is only shown once
      // Option3 is ticked.
      w.Text5->setText(other);
    }
    click(w, "chargement");
  }
  QStringList previewRow(int r) {
    QStringList row;
    // Reads every preview column, so column 0 (always empty) is part of the returned row.
    for (int c = 0; c < window().Tableau->Cols(); ++c) row << window().Tableau->cellText(r, c);
    return row;
  }
  void openFrame4On(const fs::path& folder) {
    sources::Fichier_texte& w = window();
    // Frame4 opens first and Dir2 is pointed at the folder afterwards, which leaves Text3 naming
    // no base, as the completion test checks.
    click(w, "compléter");
    w.Frame4->Dir2->setPath(q(folder));
  }
};

// Checks the French captions, the default table name table1 and the empty list path, and checks
// that Frame4 and Text5 start hidden, that Option3 and compléter show them, and that annuler hides
// Frame4 again.
TEST_F(FichierTexteTest, ControlsCarryTheirCaptions) {
  sources::Fichier_texte& w = window();
  EXPECT_EQ(w.windowTitle(), "Liste à partir d'un fichier texte");
  const std::pair<const char*, const char*> buttons[] = {
      {"Option1", "Séparateur  \";\""},         {"Option2", "Séparateur \"espace\""},
      {"Option3", "Autre Caractère"},           {"chargement", "Chargement des données"},
      {"creer", "Créer une nouvelle  base"},    {"compléter", "Compléter une base existante"},
      {"lancer_export", "Lancer l'exportation"}, {"annuler", "Annuler"},
      {"retour", "retour"},
  };
  // Buttons are compared through platform::shownCaption, so the check is on the caption as
  // displayed rather than on the raw text.
  for (const auto& [name, caption] : buttons) EXPECT_EQ(platform::shownCaption(child<QAbstractButton>(w, name)->text()), QString::fromUtf8(caption));
  const std::pair<const char*, const char*> frames[] = {
      {"Frame1", "Recherche de la liste"}, {"Frame2", "Liste choisie"}, {"Frame3", "Résultat"}, {"Frame4", ""}};
  for (const auto& [name, caption] : frames) EXPECT_EQ(child<QGroupBox>(w, name)->title(), QString::fromUtf8(caption));
  EXPECT_EQ(child<QLabel>(w, "Label1")->text(), "Cochez le type de liste :");
  EXPECT_EQ(child<QLabel>(w, "Label3")->text(), "Exportation vers :");
  EXPECT_EQ(child<QLabel>(w, "Label4")->text(), "Indiquez le nom de la table");
  EXPECT_EQ(child<QLineEdit>(w, "Text1")->text(), "");
  EXPECT_EQ(child<QLineEdit>(w, "Text1")->placeholderText(), "chemin de la liste choisie");
  EXPECT_EQ(child<QLineEdit>(w, "Text4")->text(), "table1");
  EXPECT_EQ(platform::shownCaption(child<QAction>(w, "mnuBE2")->text()), "exporter vers Base élèves");
  // These controls are only checked for existence by object name, and the name is printed when one
  // is missing.
  for (const char* name : {"Drive1", "Dir1", "File1", "Drive2", "Dir2", "File2", "List1", "Tableau", "Text3", "Text5"})
    EXPECT_NE(w.findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
  EXPECT_FALSE(w.Frame4->isVisible());
  EXPECT_FALSE(w.Text5->isVisible());
  click(w, "Option3");
  EXPECT_TRUE(w.Text5->isVisible());
  click(w, "compléter");
  EXPECT_TRUE(w.Frame4->isVisible());
  click(w, "annuler");
  EXPECT_FALSE(w.Frame4->isVisible());
}

TEST_F(FichierTexteTest, LoadsItemsCutOnTheChosenSeparator) {
  const struct {
    const char* what;
    std::string bytes;
    int option;
    const char* other;
    std::vector<QStringList> rows;  // fields 0 to lastFieldIndex - 1
    // The number of fields in the widest item, for example 3 for "Dupont;Jean;CM1"; 0 for an empty
    // file.
    int lastFieldIndex;
    int messages;  // the question about the separator when none is ticked
  } cases[] = {
      {"surname;first name;class", "Dupont;Jean;CM1\r\nMartin;Léa;CE2\r\n", 1, "",
       {{"Dupont", "Jean", "CM1"}, {"Martin", "Léa", "CE2"}}, 3, 0},
      {"two semicolons, one at the end", "a;;b\r\nc;\r\n", 1, "", {{"a", "", "b"}, {"c", "", ""}}, 3, 0},
      {"a comma cuts items", "Dupont, Jean;CM1\r\n", 1, "", {{"Dupont", ""}, {"Jean", "CM1"}}, 2, 0},
      {"an empty line is a row", "a;b\r\n\r\nc;d\r\n", 1, "", {{"a", "b"}, {"", ""}, {"c", "d"}}, 2, 0},
      {"two blanks with Option2", "Dupont  Jean\r\n", 2, "", {{"Dupont", "", "Jean"}}, 3, 0},
      {"a longer separator, case kept", "aXYbxyc\r\n", 3, "XY", {{"a", "bxyc"}}, 2, 0},
      {"no separator: whole items", "Dupont;Jean\r\n", 0, "", {{"Dupont;Jean"}}, 1, 1},
      {"an empty file", "", 1, "", {}, 0, 0},
  };
  // The cases show that a comma splits an item in two like a line break, that two blanks with
  // Option2 leave an empty field between them, and that the Option3 separator matches case, so
  // "xy" does not cut "bxyc".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Unloading the windows, resetting the shared state and clearing the messages lets each case
    // start from a new window and an empty data grid.
    app::windows().unloadAll();
    app::resetShared();
    ui_.messages.clear();
    choose("liste.txt", c.bytes);
    load(c.option, QString::fromUtf8(c.other));
    EXPECT_EQ(ui_.messages.size(), static_cast<size_t>(c.messages));
    if (c.messages) {
      EXPECT_EQ(ui_.messages[0].text, "Indiquez quel le caractère sépare les données dans la liste choisie");
    }
    EXPECT_EQ(app::shared().rowCount, static_cast<int>(c.rows.size()));
    EXPECT_EQ(app::shared().activeBase.lastFieldIndex, c.lastFieldIndex);
    // sharedRows reads lastFieldIndex + 1 fields, one more than the case lists, so each expected
    // row gets one more empty field; "a;;b" must read as {"a", "", "b", ""}.
    EXPECT_EQ(sharedRows(c.lastFieldIndex + 1), [&] {
      std::vector<QStringList> want = c.rows;
      for (QStringList& r : want) r << "";  // the list's last field is empty
      return want;
    }());
    sources::Fichier_texte& w = window();
    EXPECT_EQ(w.itemCount, static_cast<int>(c.rows.size()));
    // widestLine holds the same count as lastFieldIndex.
    EXPECT_EQ(w.widestLine, c.lastFieldIndex);
    EXPECT_EQ(w.List1->count(), static_cast<int>(c.rows.size()));
    // The preview: RowCount + 1 rows, lastFieldIndex + 1 columns, column 0 empty, the first item
    // in the header row, the last row empty.
    EXPECT_EQ(w.Tableau->Rows(), static_cast<int>(c.rows.size()) + 1);
    EXPECT_EQ(w.Tableau->Cols(), c.lastFieldIndex + 1);
    for (size_t r = 0; r < c.rows.size(); ++r) {
      // Preview row r is an empty column 0 followed by the item's fields, padded to lastFieldIndex
      // + 1 columns; "c;" with lastFieldIndex 3 must show {"", "c", "", ""}.
      QStringList want = QStringList{""} + c.rows[r];
      while (want.size() < c.lastFieldIndex + 1) want << "";
      EXPECT_EQ(previewRow(static_cast<int>(r)), want) << r;
    }
    EXPECT_EQ(previewRow(static_cast<int>(c.rows.size())), QStringList(c.lastFieldIndex + 1, QString()));
  }
}

// The four-item, four-field list fills grid rows 0 to 2; the later "x;y" load must clear those
// rows and fields instead of writing over only the cells it uses.
TEST_F(FichierTexteTest, AShorterListLeavesNoTraceOfALongerOne) {
  choose("longue.txt", "a;b;c;d\r\ne;f;g;h\r\ni;j;k;l\r\n");
  load(1);
  choose("courte.txt", "x;y\r\n");
  load(1);
  sources::Fichier_texte& w = window();
  EXPECT_EQ(app::shared().rowCount, 1);
  // Five fields are read so that the blanks past "y", where the longer list had c and d, are
  // checked too.
  EXPECT_EQ(sharedRows(5), (std::vector<QStringList>{{"x", "y", "", "", ""}}));
  for (int r = 1; r <= 3; ++r)
    for (int f = 0; f < 5; ++f) EXPECT_EQ(app::shared().dataGrid.at(r, f), "") << r << "," << f;
  EXPECT_THAT(items(w.List1), ElementsAre("x;y"));
  EXPECT_EQ(w.Tableau->Rows(), 2);
  // One item gives 1 + 1 preview rows, and two fields give 2 + 1 columns.
  EXPECT_EQ(w.Tableau->Cols(), 3);
  EXPECT_THAT(w.listItems, ElementsAre("x;y"));
}

// Three failures in a row: a load with no file chosen, a base made with no file chosen, and a load
// of a file deleted after it was picked. Each must keep the first list and write nothing.
TEST_F(FichierTexteTest, WithoutAReadableFileThePreviousListStays) {
  const fs::path file = choose("classe.txt", "Dupont;Jean\r\n");
  load(1);
  sources::Fichier_texte& w = window();

  // A folder change leaves no file chosen.
  w.Dir1->setPath(q(tmp_.path() / "c"));
  // Changing the folder in Dir1 clears the chosen path and its field.
  EXPECT_EQ(w.listPath, "");
  EXPECT_EQ(w.Text1->text(), "");
  click(w, "chargement");
  click(w, "creer");  // no list file, so no name for a base
  // A file chosen, then taken away before the load.
  choose("classe.txt", "Dupont;Jean\r\n");
  fs::remove(file);
  click(w, "chargement");

  ASSERT_EQ(ui_.messages.size(), 3u);
  EXPECT_THAT(ui_.messages[0].text.toStdString(), HasSubstr("Aucun fichier n'est choisi"));
  EXPECT_THAT(ui_.messages[0].text.toStdString(), HasSubstr("La liste déjà chargée est conservée"));
  EXPECT_THAT(ui_.messages[1].text.toStdString(), HasSubstr("Aucun fichier n'est choisi"));
  // The missing file is named in drive-list form, with its drive letter and backslashes, inside
  // French quotes.
  EXPECT_THAT(ui_.messages[2].text.toStdString(), HasSubstr("« c:\\listes\\classe.txt »"));
  EXPECT_THAT(ui_.messages[2].text.toStdString(), HasSubstr("introuvable"));
  EXPECT_THAT(ui_.messages[2].text.toStdString(), HasSubstr("La liste déjà chargée est conservée"));
  EXPECT_EQ(w.writtenBase, "");
  // Files only, so the listes folder itself does not count; no base or other file may appear in c.
  EXPECT_THAT(QDir(q(tmp_.path() / "c")).entryList(QDir::Files | QDir::Hidden), IsEmpty());
  EXPECT_EQ(app::shared().rowCount, 1);
  EXPECT_EQ(sharedRows(2), (std::vector<QStringList>{{"Dupont", "Jean"}}));
  EXPECT_THAT(items(w.List1), ElementsAre("Dupont;Jean"));
}

// 5003 items give rows 0 to 5000, which is 5001 loaded and 2 left out. Then "a" plus f1 to f102
// makes 103 fields, of which 100 (indices 0 to 99) are kept, and 3 are counted as left out.
TEST_F(FichierTexteTest, ItemsAndFieldsPastTheCapacityAreCountedAndLeftOut) {
  std::string many;
  for (int i = 0; i < 5003; ++i) many += "n" + std::to_string(i) + ";x\r\n";
  choose("longue.txt", many);
  load(1);
  EXPECT_EQ(app::shared().rowCount, 5001);
  EXPECT_EQ(app::shared().dataGrid.at(5000, 0), "n5000");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "La liste compte 5003 éléments : seuls les 5001 premiers ont été chargés (2 laissés de côté).");

  std::string wide = "a";
  for (int f = 1; f < 103; ++f) wide += ";f" + std::to_string(f);
  choose("large.txt", wide + "\r\nb;c\r\n");
  load(1);
  EXPECT_EQ(app::shared().rowCount, 2);
  EXPECT_EQ(app::shared().activeBase.lastFieldIndex, 100);
  EXPECT_EQ(app::shared().dataGrid.at(0, 99), "f99");
  // With 100 fields kept, lastFieldIndex is 100 and field 100 stays empty, like the empty last
  // field of any list.
  EXPECT_EQ(app::shared().dataGrid.at(0, 100), "");
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_THAT(ui_.messages[1].text.toStdString(), HasSubstr("plus de 100 champs"));
  EXPECT_THAT(ui_.messages[1].text.toStdString(), HasSubstr("(3 champs laissés de côté)"));
}

// For each drive list, a move to a readable drive sticks. A move to x: brings up a critical "not
// ready" message and puts the list back on d:. Drive2 is reached by opening Frame4 first.
TEST_F(FichierTexteTest, ADriveNotReadyPutsTheDriveListBack) {
  sources::Fichier_texte& w = window();
  click(w, "compléter");
  for (platform::DriveList* drive : {w.Drive1, w.Frame4->Drive2}) {
    SCOPED_TRACE(drive->objectName().toStdString());
    ui_.messages.clear();
    drive->setDrive("d:");
    ASSERT_EQ(drive->Drive(), "d:");
    drive->setDrive("x:");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, "Lecteur non prêt. Veuillez réessayer.");
    EXPECT_EQ(ui_.messages[0].title, "Erreur de lecteur");
    EXPECT_EQ(ui_.messages[0].icon, platform::Icon::Critical);
    EXPECT_EQ(drive->Drive(), "d:");
  }
  // Dir1 followed Drive1 to the d folder and stayed there after the refused change.
  EXPECT_EQ(w.Dir1->Path(), QFileInfo(q(tmp_.path() / "d")).canonicalFilePath());
}

TEST_F(FichierTexteTest, TheTemplateFollowsTheWidestItem) {
  // Each pair maps an item's field count to the row width of the base made from it. The width is
  // the first template above the count, so 10 fields give 20 columns and 40 give 50, matching the
  // one extra empty field a loaded list carries.
  const std::pair<int, int> bounds[] = {{9, 10}, {10, 20}, {19, 20}, {20, 40}, {39, 40}, {40, 50}};
  for (const auto& [fields, templateFields] : bounds) {
    SCOPED_TRACE(fields);
    std::string line = "v1";
    for (int f = 2; f <= fields; ++f) line += ";v" + std::to_string(f);
    const std::string name = "liste" + std::to_string(fields);
    choose(name + ".txt", line + "\r\n");
    load(1);
    click(window(), "creer");
    const fs::path base = tmp_.path() / "c" / "listes" / (name + ".mdb");
    const std::vector<QStringList> rows = mdbRows(base);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), templateFields);
    // The last value lands in column fields - 1, so the template keeps the field order.
    EXPECT_EQ(rows[0][fields - 1], QStringLiteral("v%1").arg(fields));
  }
}

TEST_F(FichierTexteTest, CreatesABaseNamedAfterTheList) {
  const struct {
    const char* file;
    const char* base;
  } names[] = {{"classe.txt", "classe.mdb"}, {"élèves1", "élèves1.mdb"}, {"liste.final.txt", "liste.final.mdb"}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.file);
    ui_.messages.clear();
    choose(n.file, "Dupont;Jean\r\nMartin\r\nZoé;Éloïse\r\n");
    load(1);
    click(window(), "creer");
    const fs::path base = tmp_.path() / "c" / "listes" / n.base;
    const QString path = QFileInfo(q(base)).absoluteFilePath();
    // The paths as the drive lists name them, and the new base listed beside the list.
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              "La base c:\\listes\\" + QString::fromUtf8(n.base) + " est créée, elle contient vos données.");
    // Text1 and Text3 show the list and the new base in drive-list form.
    EXPECT_EQ(window().Text1->text(), "c:\\listes\\" + QString::fromUtf8(n.file));
    EXPECT_EQ(window().Frame4->Text3->text(), "c:\\listes\\" + QString::fromUtf8(n.base));
    EXPECT_EQ(QFileInfo(window().writtenBase).absoluteFilePath(), path);
    EXPECT_TRUE(items(window().File1).contains(QString::fromUtf8(n.base)));
    // The new base is listed in File1, yet the list stays the selected file.
    EXPECT_EQ(window().File1->FileName(), QString::fromUtf8(n.file));
    // Empty fields and the trailing field are stored as a single space, so "Martin" alone is
    // written as {"Martin", " ", " "}. The rows are read back both through the engine and directly
    // from the file.
    const std::vector<QStringList> want = {{"Dupont", "Jean", " "}, {"Martin", " ", " "}, {"Zoé", "Éloïse", " "}};
    EXPECT_EQ(firstFields(engineRows(base), 3), want);
    EXPECT_EQ(firstFields(mdbRows(base), 3), want);
  }
}

TEST_F(FichierTexteTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
  const fs::path old = writeFile(tmp_.path() / "c" / "listes" / "classe.mdb", "la base de l'école");
  choose("classe.txt", "Dupont;Jean\r\n");
  load(1);
  sources::Fichier_texte& w = window();
  const QString text3 = w.Frame4->Text3->text();

  // With no answer scripted, the question returns No, so the old file bytes, Text3 and writtenBase
  // stay unchanged.
  click(w, "creer");  // the unscripted answer is No, as Enter would give
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_THAT(ui_.messages[0].text.toStdString(), HasSubstr("existe déjà"));
  EXPECT_EQ(ui_.messages[0].buttons, platform::Buttons::YesNoDefaultNo);
  EXPECT_EQ(fileBytes(old), "la base de l'école");
  EXPECT_EQ(w.Frame4->Text3->text(), text3);
  EXPECT_EQ(w.writtenBase, "");

  ui_.messageAnswers.push_back(platform::kYes);
  click(w, "creer");
  // The second click asks again (message 1) and, after Yes, reports the creation (message 2).
  ASSERT_EQ(ui_.messages.size(), 3u);
  EXPECT_THAT(ui_.messages[2].text.toStdString(), HasSubstr("est créée"));
  // The two-field list used the 10-column template: the trailing field is a space and the unused
  // columns stay empty strings.
  EXPECT_THAT(mdbRows(old), ElementsAre(ElementsAre("Dupont", "Jean", " ", "", "", "", "", "", "", "")));
}

TEST_F(FichierTexteTest, CompletesTheChosenBaseAndTable) {
  const fs::path school = tmp_.path() / "d" / "ecole";
  fs::create_directories(school);
  makeStrictBase(school / "ecole.mdb");
  choose("classe.txt", "Dupont;CM1;7\r\nMartin;CE2;8\r\n");
  load(1);
  // makeStrictBase builds the target, and the later refusal of a second export relies on it.
  openFrame4On(school);
  sources::Fichier_texte& w = window();
  EXPECT_EQ(w.Frame4->Text3->text(), "");  // a folder change names no base

  // Nothing selected in File2.
  click(w, "lancer_export");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Veuillez sélectionner la base à compléter. ");

  clickItem(w.Frame4->File2, "ecole.mdb");
  const QString base = w.Frame4->File2->filePath();
  EXPECT_EQ(w.Frame4->Text3->text(), "d:\\ecole\\ecole.mdb");
  click(w, "lancer_export");
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[1].text, "Vos données ont été ajoutées aux enregistrements de la base  d:\\ecole\\ecole.mdb");
  // A successful export closes Frame4 and records the base path in writtenBase.
  EXPECT_FALSE(w.Frame4->isVisible());
  EXPECT_EQ(w.writtenBase, base);
  const std::vector<QStringList> want = {{"Dupont", "CM1", "7", " "}, {"Martin", "CE2", "8", " "}};
  EXPECT_EQ(engineRows(school / "ecole.mdb"), want);
  EXPECT_EQ(mdbRows(school / "ecole.mdb"), want);

  // The same list again: the unique index refuses it, and nothing of it is added.
  const std::string before = fileBytes(school / "ecole.mdb");
  click(w, "compléter");
  click(w, "lancer_export");
  ASSERT_EQ(ui_.messages.size(), 3u);
  EXPECT_EQ(ui_.messages[2].text, "la base cible n'est pas vide , écriture impossible. ");
  EXPECT_EQ(fileBytes(school / "ecole.mdb"), before);
  // After the refusal the file is byte for byte unchanged, and Frame4 stays open so another base
  // can be chosen.
  EXPECT_TRUE(w.Frame4->isVisible());
}

TEST_F(FichierTexteTest, ReturnHandsTheNewBaseToAFreshMainWindow) {
  ASSERT_TRUE(app::hasCommand("mnutexte"));
  app::windows().show<app::extrac>();
  // The mnutexte command unloads the main window and shows this one.
  app::runCommand("mnutexte");
  EXPECT_EQ(app::windows().get<app::extrac>(), nullptr);
  ASSERT_NE(app::windows().get<sources::Fichier_texte>(), nullptr);
  choose("classe.txt", "Dupont;Jean\r\nMartin;Léa\r\nZoé;Éloïse\r\n");
  load(1);
  click(window(), "creer");
  const QString base = window().writtenBase;
  click(window(), "retour");

  EXPECT_FALSE(window().isVisible());  // hidden, not unloaded: its state stays
  // The earlier main window was unloaded, so retour must have made a new one. It hands over the
  // base path, the table name from Text4 (table1 by default), the field count, the rows and field
  // names starting at champ1.
  app::extrac* main = app::windows().get<app::extrac>();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->isVisible());
  const app::SharedState& s = app::shared();
  EXPECT_EQ(s.handOverPath, base);
  EXPECT_EQ(s.activeBase.basePath, base);
  EXPECT_EQ(s.activeBase.tableName, "table1");
  EXPECT_EQ(s.activeBase.lastFieldIndex, 2);
  EXPECT_EQ(s.rowCount, 3);
  EXPECT_EQ(s.fieldNames[0], "champ1");
  EXPECT_EQ(s.dataGrid.at(2, 1), "Éloïse");

  // Running the command again shows the same hidden window, with its written base and list kept.
  app::runCommand("mnutexte");
  EXPECT_EQ(window().writtenBase, base);
  EXPECT_THAT(items(window().List1), ElementsAre("Dupont;Jean", "Martin;Léa", "Zoé;Éloïse"));
}

// mnuBE2 is enabled only while the base_eleve_2 command exists. When it is registered later, the
// window must be hidden and shown again to enable the menu.
TEST_F(FichierTexteTest, BaseElevesIsReachedOnlyWhenInstalled) {
  sources::Fichier_texte& w = window();
  if (app::hasCommand("base_eleve_2")) {
    // The export window opens over the list loaded here; this window stays loaded, hidden.
    choose("classe.txt", "Dupont;Jean\r\n");
    load(1);
    EXPECT_TRUE(w.mnuBE2->isEnabled());
    w.mnuBE2->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_NE(app::windows().get<sources::Fichier_texte>(), nullptr);
    bool shown = false;
    for (QWidget* top : QApplication::topLevelWidgets())
      shown = shown || (top->objectName() == "base_eleve_2" && top->isVisible());
    EXPECT_TRUE(shown);
    return;
  }
  EXPECT_FALSE(w.mnuBE2->isEnabled());
  int opened = 0;
  app::setCommand("base_eleve_2", [&] { ++opened; });
  w.hide();
  w.show();
  EXPECT_TRUE(w.mnuBE2->isEnabled());
  w.mnuBE2->trigger();
  // The counting command is replaced with an empty one before `opened`, which its lambda captures
  // by reference, goes out of scope.
  app::setCommand("base_eleve_2", {});
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(w.isVisible());
  EXPECT_NE(app::windows().get<sources::Fichier_texte>(), nullptr);
}

}  // namespace
