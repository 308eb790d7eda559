// The Base élèves import window driven through its controls: the two extracts chosen in the
// file lists, read and previewed, appended to an Orvaline base, and the way back.
#include "transfers/import_be1d.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "editor/flex_grid.h"
#include "platform/drive_lists.h"
#include "platform/keyboard.h"
#include "support/scripted_services.h"
#include "transfers/fixtures.h"
#include "transfers/window_test.h"

namespace transfers {
namespace {

using namespace transfers::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The only message expected when the window is opened from the menu; a second opening of the
// hidden window must show nothing.
const QString kOpening = QStringLiteral(
    "Pour exécuter ce module du programme, vous devez disposer des deux fichiers d'extraction de Base élèves au "
    "format .csv: Le fichier des élèves et le fichier des responsables");
// Closing message of an append; the tests add the base path in drive-list form (c:\...) after the
// two spaces at its end.
const QString kAdded = QStringLiteral("Vos données ont été ajoutées aux enregistrements de la base  ");
// Follows kAdded in every append checked here, even for the header-only extract, which adds no
// record.
const QString kDefaults = QStringLiteral(
    "Attention les champs qui n'existent pas dans Base Elèves ont une valeur par défaut que vous devrez corriger : "
    "classe N°1, cours :X, niveau:X, Nombre d'enfants de la famille : 1, rang : 1, redoublant: N, Cantine: N  . Les "
    "données concernant les responsables n'ont pas été chargées.");
// Shown alone when the export is launched before any target base is picked; it is checked before
// the message asking for a read.
const QString kSelectBase = QStringLiteral("Veuillez sélectionner la base à compléter. ");

// Builds a 22-field semicolon line: family and first name at 0 and 1, entry date at 5, birth date
// and commune at 13 and 14, sex at 17, address, postcode and town at 18 to 20. Every other field
// is empty.
QString pupil(const char* family, const char* first, const char* sex) {
  // 22 empty strings, so the join always gives 21 separators and unset fields stay empty between
  // them.
  QStringList c(22);
  c[0] = QString::fromUtf8(family);
  c[1] = QString::fromUtf8(first);
  c[5] = QStringLiteral("01/09/2025");
  c[13] = QStringLiteral("12/05/2019");
  c[14] = QStringLiteral("Argentan");
  c[17] = QString::fromUtf8(sex);
  c[18] = QStringLiteral("5 rue du Lavoir");
  c[19] = QStringLiteral("61992");
  c[20] = QStringLiteral("Montcerf");
  return c.join(u';');
}
// Builds a 13-field line. Fields 0 and 1 hold the pupil's family and first name, 5 and 6 the
// guardian's names (the family name is reused), 8 the link, 9 a phone number and 12 an occupation.
QString guardian(const char* family, const char* first, const char* name, const char* link) {
  QStringList c(13);
  c[0] = QString::fromUtf8(family);
  c[1] = QString::fromUtf8(first);
  c[5] = QString::fromUtf8(family);
  c[6] = QString::fromUtf8(name);
  c[8] = QString::fromUtf8(link);
  c[9] = QStringLiteral("02 33 00 00 00");
  c[12] = QStringLiteral("boulanger");
  return c.join(u';');
}

// Builds a fake drive in the temporary folder with the sample bases and two extracts, so the
// window's own directory and file lists can reach them.
class ImportWindowTest : public WindowTest<import_be1d> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    drive_ = tmp_.path() / "c";
    fs::create_directories(drive_ / "BE1D");
    // The drive list maps "c:" to this folder, which is why the window's text boxes show
    // c:\BE1D\eleves.csv and not the real temporary path.
    ui_.driveList = {{"c:", qpath(drive_)}};
    // The ORVALINE sample holds 150 enfants records, which the append checks below count from.
    writeSampleBases(drive_);
    // The header and three pupils with accented names, written in Windows-1252 so that the read
    // must decode them.
    writeCp1252(drive_ / "BE1D" / "eleves.csv",
                {QStringLiteral("Nom;Prénom;;;;Date entrée;;;;;;;;Date naissance;Commune;;;Sexe;Adresse;CP;Ville"),
                 pupil("Lefèvre", "Éloïse", "Féminin"), pupil("Côté", "Loïc", "Masculin"),
                 pupil("N'Diaye", "Aïcha", "Féminin")});
    // Éloïse has two guardians, mother then father; Loïc has one; Aïcha has none. This gives the
    // three guardian cases seen in the preview.
    writeCp1252(drive_ / "BE1D" / "responsables.csv",
                {QStringLiteral("Nom;Prénom;;;;Nom resp;Prénom resp;;Lien;Tél;;;Profession"),
                 guardian("Lefèvre", "Éloïse", "Hélène", "mère"), guardian("Côté", "Loïc", "Éric", "père"),
                 guardian("Lefèvre", "Éloïse", "Hervé", "père")});
  }
  // The name must match exactly one item. Because ASSERT_EQ sits in a void helper, a failure
  // returns only from the helper, and the test goes on without a click.
  void clickFile(platform::FileList* list, const QString& name) {
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    // The item is scrolled into view first, so that its visual rectangle lies inside the viewport
    // and the click lands on it.
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
  }
  // Picks a file in the first file list and gives it to Command1 or Command2.
  void choose(const fs::path& file, QPushButton* button) {
    window().Dir1->setPath(qpath(file.parent_path()));
    window().File1->Refresh();  // files written since the list was filled
    // Selects the file; the button click that follows copies the selection into Text1 or Text2.
    clickFile(window().File1, qpath(file.filename()));
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Both extracts go through the first file list; only the button decides which text box receives
  // the path.
  void chooseExtracts() {
    choose(drive_ / "BE1D" / "eleves.csv", window().Command1);
    choose(drive_ / "BE1D" / "responsables.csv", window().Command2);
  }
  // completer shows Frame4 before the target list is used; the Frame4 checks in the first test
  // show it stays hidden until then.
  void chooseTarget(const fs::path& base) {
    QTest::mouseClick(window().completer, Qt::LeftButton);
    window().Dir2->setPath(qpath(base.parent_path()));
    clickFile(window().File2, qpath(base.filename()));
  }
  // Reads every column of preview row r, the header row being row 0.
  QStringList previewRow(int r) {
    QStringList cells;
    for (int c = 0; c < window().tableau->Cols(); ++c) cells << window().tableau->cellText(r, c);
    return cells;
  }
  fs::path orvaline() const { return drive_ / "ORVALINE" / "ORVALINE.MDB"; }

  fs::path drive_;
};

TEST_F(ImportWindowTest, OpensFromTheMenuWithItsMessageAndCaptions) {
  chooseFromMainMenu("mnuimportbe1d");
  // Runs pending deleteLater deletions, so that the registry check below sees the state after
  // them.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(app::windows().get<app::extrac>(), nullptr);
  ASSERT_NE(app::windows().get<import_be1d>(), nullptr);
  EXPECT_THAT(ui_.messageTexts(), ElementsAre(kOpening));

  import_be1d& w = window();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Importer des données  de base élèves 1er degré"));
  // Captions are compared through platform::shownCaption and not as raw button text.
  const std::pair<QPushButton*, const char*> buttons[] = {
      {w.Command1, "Fichier des élèves"},
      {w.Command2, "Fichier des responsables"},
      {w.chargement, "Lecture des données"},
      {w.completer, "Ajouter ces données à la base Orvaline ou Lisebel"},
      {w.lancer_export, "Lancer l'exportation"},
      {w.annuler, "Retour"},
      {w.retour, "retour"},
  };
  for (const auto& [button, caption] : buttons)
    EXPECT_EQ(platform::shownCaption(button->text()), QString::fromUtf8(caption));
  // The button is also reachable under the object name "compléter", accent included.
  EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("compléter")), w.completer);
  const std::pair<QLabel*, const char*> labels[] = {
      {w.Label5, "Sélectionnez les fichiers , puis cliquez sur le bouton adéquat pour valider"},
      {w.Label2, "Fichier des élèves"},
      {w.Label4, "Fichier des Responsables"},
      {w.Label1, "ORVALINE.mdb dans le dossier ORVALINE ou dans LISEBEL"},
      {w.Label3, "Exportation vers :"},
  };
  for (const auto& [label, caption] : labels) EXPECT_EQ(label->text(), QString::fromUtf8(caption));
  EXPECT_EQ(w.Frame1->title(), QStringLiteral("Recherche des fichiers de BE1d"));
  EXPECT_EQ(w.Frame2->title(), QStringLiteral("fichiers extraits de BE1d"));
  EXPECT_EQ(w.Frame3->title(), QStringLiteral("Données converties pour\"  Orvaline\""));
  // Frame4 is hidden until completer is clicked, and annuler hides it again.
  EXPECT_FALSE(w.Frame4->isVisible());
  QTest::mouseClick(w.completer, Qt::LeftButton);
  EXPECT_TRUE(w.Frame4->isVisible());
  QTest::mouseClick(w.annuler, Qt::LeftButton);
  EXPECT_FALSE(w.Frame4->isVisible());
}

TEST_F(ImportWindowTest, ReadsPreviewsAppendsAndHandsTheBaseOver) {
  window();
  chooseExtracts();
  // The paths as the drive list names them.
  EXPECT_EQ(window().Text1->text(), QStringLiteral("c:\\BE1D\\eleves.csv"));
  EXPECT_EQ(window().Text2->text(), QStringLiteral("c:\\BE1D\\responsables.csv"));
  QTest::mouseClick(window().chargement, Qt::LeftButton);

  const app::SharedState& s = app::shared();
  // Four rows: the header line plus three pupils. lastFieldIndex 39 means 40 preview columns, one
  // more than the base's 39 fields.
  EXPECT_EQ(s.rowCount, 4);
  EXPECT_EQ(s.activeBase.lastFieldIndex, 39);
  ASSERT_EQ(window().tableau->Rows(), 4);
  ASSERT_EQ(window().tableau->Cols(), 40);
  // Column 4 holds a number that is 100 on the header row and 101 for Éloïse on row 1, while the
  // base later gives her 151.
  EXPECT_EQ(window().tableau->cellText(0, 4), QStringLiteral("100"));
  const QStringList eloise = previewRow(1);
  // Column 0 stays empty, so every base field appears one column to the right in the preview.
  EXPECT_EQ(eloise[0], QString());
  // Sex "Féminin" is shown as "F", and column 8, which the extract does not supply, as "-".
  EXPECT_THAT(eloise.mid(1, 11), ElementsAre("Lefèvre", "Éloïse", "01/09/2025", "101", "12/05/2019", "Argentan", "F",
                                             "-", "5 rue du Lavoir", "61992", "Montcerf"));
  // Two guardian lines: the mother first, the father second.
  EXPECT_EQ(eloise[13], QStringLiteral("Lefèvre"));
  // The first guardian fills columns 13 and 14, and the second guardian's first name lands in
  // column 19.
  EXPECT_EQ(eloise[14], QStringLiteral("Hélène"));
  EXPECT_EQ(eloise[19], QStringLiteral("Hervé"));
  EXPECT_EQ(previewRow(2)[14], QStringLiteral("Éric"));
  // Loïc has one guardian, so the second guardian's slot is "-"; Aïcha has none, so even the first
  // slot is "-".
  EXPECT_EQ(previewRow(2)[19], QStringLiteral("-"));
  EXPECT_EQ(previewRow(3)[13], QStringLiteral("-"));

  ui_.messages.clear();
  chooseTarget(orvaline());
  // The target path is also shown in drive-list form.
  EXPECT_EQ(window().Text3->text(), QStringLiteral("c:\\ORVALINE\\ORVALINE.MDB"));
  QTest::mouseClick(window().lancer_export, Qt::LeftButton);
  EXPECT_THAT(ui_.messageTexts(), ElementsAre(kAdded + QStringLiteral("c:\\ORVALINE\\ORVALINE.MDB"), kDefaults));
  // A successful append hides Frame4 and records the written base.
  EXPECT_FALSE(window().Frame4->isVisible());
  EXPECT_EQ(window().lastWrittenBase(), qpath(orvaline()));
  // Fields 0 to 38 of the base, without the preview's leading column: preview column 14 (Hélène)
  // is base column 13.
  const std::vector<QStringList> after = readTable(orvaline(), QStringLiteral("enfants"), 38);
  // The 150 sample records plus the three pupils.
  ASSERT_EQ(after.size(), 153u);
  // The base numbers the new pupils 151 to 153, not the preview's 101 to 103.
  EXPECT_THAT(after[150].mid(0, 4), ElementsAre("Lefèvre", "Éloïse", "01/09/2025", "151"));
  EXPECT_EQ(after[150][13], QStringLiteral("Hélène"));
  EXPECT_THAT(after[152].mid(0, 4), ElementsAre("N'Diaye", "Aïcha", "01/09/2025", "153"));

  // The same extract again: one warning per pupil, every pupil added again after the others.
  ui_.messages.clear();
  // The successful append hid Frame4, so completer is clicked again before launching.
  QTest::mouseClick(window().completer, Qt::LeftButton);
  QTest::mouseClick(window().lancer_export, Qt::LeftButton);
  // Each repeated pupil gets its own warning, first name before family name; the records are added
  // all the same.
  EXPECT_THAT(ui_.messageTexts(),
              ElementsAre(QStringLiteral("Attention l'élève  Éloïse Lefèvre est déjà présent dans votre base, un doublon va être créé"),
                          QStringLiteral("Attention l'élève  Loïc Côté est déjà présent dans votre base, un doublon va être créé"),
                          QStringLiteral("Attention l'élève  Aïcha N'Diaye est déjà présent dans votre base, un doublon va être créé"),
                          kAdded + QStringLiteral("c:\\ORVALINE\\ORVALINE.MDB"), kDefaults));
  // Three more records after 153, so the last number is 156.
  EXPECT_EQ(readTable(orvaline(), QStringLiteral("enfants"), 38).back()[3], QStringLiteral("156"));

  ui_.messages.clear();
  QTest::mouseClick(window().retour, Qt::LeftButton);
  // retour hands the written base to the main window and restores the enfants table with 38 as its
  // last field, in place of the preview's 39.
  EXPECT_EQ(s.handOverPath, qpath(orvaline()));
  EXPECT_EQ(s.activeBase.tableName, QStringLiteral("enfants"));
  EXPECT_EQ(s.activeBase.lastFieldIndex, 38);
  ASSERT_NE(app::windows().get<app::extrac>(), nullptr);
  EXPECT_TRUE(app::windows().get<app::extrac>()->isVisible());
  EXPECT_FALSE(window().isVisible());

  // Hidden, not unloaded: shown again it keeps its paths and says nothing.
  ui_.messages.clear();
  // Reopening through the main window's menu action must find the hidden window and not build a
  // new one.
  app::windows().get<app::extrac>()->findChild<QAction*>(QStringLiteral("mnuimportbe1d"))->trigger();
  EXPECT_THAT(ui_.messageTexts(), IsEmpty());
  EXPECT_EQ(window().pupilsPath(), qpath(drive_ / "BE1D" / "eleves.csv"));
}

TEST_F(ImportWindowTest, HeaderOnlyShorterReloadAndNoGuardians) {
  window();
  chooseExtracts();
  QTest::mouseClick(window().chargement, Qt::LeftButton);
  ASSERT_EQ(window().tableau->Rows(), 4);

  // A shorter extract, without the guardians: only its rows, guardians left at "-".
  writeCp1252(drive_ / "BE1D" / "court.csv", {QStringLiteral("Nom;Prénom"), pupil("Roux", "Noé", "Masculin")});
  choose(drive_ / "BE1D" / "court.csv", window().Command1);
  // With Text2 empty the read still runs and leaves every guardian column at "-".
  window().Text2->clear();
  QTest::mouseClick(window().chargement, Qt::LeftButton);
  // Only the header and Roux remain; nothing of the previous four rows is kept.
  ASSERT_EQ(window().tableau->Rows(), 2);
  EXPECT_EQ(window().tableau->cellText(1, 1), QStringLiteral("Roux"));
  EXPECT_EQ(window().tableau->cellText(1, 13), QStringLiteral("-"));
  EXPECT_EQ(app::shared().rowCount, 2);

  // A header line only: one row shown, nothing appended, both closing messages.
  writeCp1252(drive_ / "BE1D" / "entete.csv", {QStringLiteral("Nom;Prénom")});
  choose(drive_ / "BE1D" / "entete.csv", window().Command1);
  QTest::mouseClick(window().chargement, Qt::LeftButton);
  // The header row alone is shown.
  EXPECT_EQ(window().tableau->Rows(), 1);
  ui_.messages.clear();
  chooseTarget(orvaline());
  QTest::mouseClick(window().lancer_export, Qt::LeftButton);
  EXPECT_THAT(ui_.messageTexts(), ElementsAre(kAdded + QStringLiteral("c:\\ORVALINE\\ORVALINE.MDB"), kDefaults));
  // Still 150 records, yet both closing messages appear as for a real append.
  EXPECT_EQ(readTable(orvaline(), QStringLiteral("enfants"), 3).size(), 150u);
}

TEST_F(ImportWindowTest, FilesThatCannotBeReadKeepThePreviousLoad) {
  window();
  ui_.messages.clear();
  // No file chosen yet.
  QTest::mouseClick(window().chargement, Qt::LeftButton);
  // Loading with no pupils file gives exactly one message naming what is missing.
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_THAT(ui_.messages[0].text.toStdString(), HasSubstr("Aucun fichier des élèves n'a été choisi"));

  chooseExtracts();
  QTest::mouseClick(window().chargement, Qt::LeftButton);
  ASSERT_EQ(window().tableau->Rows(), 4);
  // The guardians file disappears, then the pupils file: each named, the load kept.
  for (const char* name : {"responsables.csv", "eleves.csv"}) {
    SCOPED_TRACE(name);
    fs::remove(drive_ / "BE1D" / name);
    ui_.messages.clear();
    QTest::mouseClick(window().chargement, Qt::LeftButton);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_THAT(ui_.messages[0].text.toStdString(), HasSubstr(name));
    EXPECT_THAT(ui_.messages[0].text.toStdString(), HasSubstr("Les données lues auparavant sont conservées."));
    // Both the preview and the shared grid keep the earlier load. The shared grid has no leading
    // column: N'Diaye is at (3, 0) there and at (3, 1) in the preview.
    EXPECT_EQ(window().tableau->Rows(), 4);
    EXPECT_EQ(window().tableau->cellText(1, 1), QStringLiteral("Lefèvre"));
    EXPECT_EQ(app::shared().rowCount, 4);
    EXPECT_EQ(app::shared().dataGrid.at(3, 0), QStringLiteral("N'Diaye"));
  }
}

TEST_F(ImportWindowTest, AnExtractLongerThanTheGridIsReadUpToItAndSaysHowMuchWasLeft) {
  QStringList lines = {QStringLiteral("Nom;Prénom")};
  // kGridRows + 9 pupils after the header, so kGridRows + 10 lines in all.
  for (int i = 0; i < app::kGridRows + 9; ++i) lines << QStringLiteral("Élève%1;Prénom").arg(i);
  writeCp1252(drive_ / "BE1D" / "long.csv", lines);
  window();
  choose(drive_ / "BE1D" / "long.csv", window().Command1);
  ui_.messages.clear();
  QTest::mouseClick(window().chargement, Qt::LeftButton);
  // The grid is full with the header plus kGridRows − 1 pupils; (kGridRows + 9) − (kGridRows − 1)
  // leaves 10 lines unread.
  EXPECT_EQ(window().tableau->Rows(), app::kGridRows);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_THAT(ui_.messages[0].text.toStdString(), HasSubstr("10 ligne(s) ont été laissées de côté"));
}

// A quote left open joins the lines after it into one pupil: the reader's note says where, in
// the file the user chose.
TEST_F(ImportWindowTest, AQuoteLeftOpenInAnExtractIsSaid) {
  writeCp1252(drive_ / "BE1D" / "guillemet.csv",
              {QStringLiteral("Nom;Prénom"), QStringLiteral("\"Lefèvre;Éloïse"), QStringLiteral("Côté;Loïc"),
               QStringLiteral("\"N'Diaye\";Aïcha")});
  window();
  choose(drive_ / "BE1D" / "guillemet.csv", window().Command1);
  ui_.messages.clear();
  QTest::mouseClick(window().chargement, Qt::LeftButton);
  ASSERT_EQ(ui_.messages.size(), 1u);
  // The note names the file in drive-list form and the line where the quote opened.
  EXPECT_THAT(ui_.messages[0].text.toStdString(), HasSubstr("c:\\BE1D\\guillemet.csv"));
  EXPECT_THAT(ui_.messages[0].text.toStdString(), HasSubstr("guillemet non fermé ouvert ligne 2"));
}

TEST_F(ImportWindowTest, AnAppendThatCannotBeMadeSaysSoAndAddsNothing) {
  window();
  ui_.messages.clear();
  // Before any read, and without a base chosen.
  QTest::mouseClick(window().completer, Qt::LeftButton);
  QTest::mouseClick(window().lancer_export, Qt::LeftButton);
  EXPECT_THAT(ui_.messageTexts(), ElementsAre(kSelectBase));
  ui_.messages.clear();
  chooseTarget(orvaline());
  // With a base but no read, the one message asks for a read first.
  QTest::mouseClick(window().lancer_export, Qt::LeftButton);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_THAT(ui_.messages[0].text.toStdString(), HasSubstr("cliquez d'abord sur « Lecture des données »"));

  // A pupil whose name is longer than the field: nothing of the extract is added.
  writeCp1252(drive_ / "BE1D" / "eleves.csv",
              {QStringLiteral("Nom;Prénom"), pupil("Martin", "Léa", "Féminin"),
               pupil("Unnomdefamillebeaucouptroplongpourlechampdelabasedorvaline", "Hugo", "Masculin")});
  choose(drive_ / "BE1D" / "eleves.csv", window().Command1);
  QTest::mouseClick(window().chargement, Qt::LeftButton);
  // The file's bytes are taken just before the append, so that any write to the base shows.
  const std::string before = bytesOf(orvaline());
  ui_.messages.clear();
  QTest::mouseClick(window().completer, Qt::LeftButton);
  QTest::mouseClick(window().lancer_export, Qt::LeftButton);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_THAT(ui_.messages[0].text.toStdString(), HasSubstr("Aucun élève n'a été ajouté à la base"));
  // The file is byte for byte the same and no base is recorded. Frame4 stays open so that another
  // base or extract can be tried.
  EXPECT_EQ(bytesOf(orvaline()), before);
  EXPECT_TRUE(window().lastWrittenBase().isEmpty());
  EXPECT_TRUE(window().Frame4->isVisible());
}

}  // namespace
}  // namespace transfers
