// The library record transfer window driven through its controls: the question of the main
// window's menu item, marking by click, all, keyword and title list, the copy and the way back.
#include "transfers/recup_lisebel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "editor/cherche_base.h"
#include "editor/flex_grid.h"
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

// Six titles chosen so that matching can be told apart: "Le loup" and "Le Loup" differ only by
// case, "La louve" holds "lou" but not "loup", and "Le secret, la nuit" carries a comma and begins
// with another title.
const QStringList kTitles = {"Le loup", "La louve", "loup-garou", "Le Loup", "Le secret, la nuit", "Le secret"};

class RecupLisebelTest : public WindowTest<recup_lisebel> {
 protected:
  void SetUp() override {
    // The base fixture runs first, and the shared list is filled before window() loads the window,
    // which builds its grid from that list when it opens.
    WindowTest::SetUp();
    // The list the main window holds: six catalogue records of 16 fields.
    app::SharedState& s = app::shared();
    for (int r = 0; r < kTitles.size(); ++r) {
      // Field 0 holds 500 to 505, field 1 the title, and fields 2 to 15 a text naming record and
      // field, so "c4-14" is field 14 of record 4 and any copied value shows where it came from.
      s.dataGrid.at(r, 0) = QString::number(500 + r);
      s.dataGrid.at(r, 1) = kTitles[r];
      for (int f = 2; f <= 15; ++f) s.dataGrid.at(r, f) = QStringLiteral("c%1-%2").arg(r).arg(f);
    }
    for (int f = 0; f <= 15; ++f) s.fieldNames[static_cast<size_t>(f)] = QStringLiteral("champ%1").arg(f);
    s.fieldNames[1] = QStringLiteral("Titre");
    s.rowCount = static_cast<app::Count16>(kTitles.size());
    // With 15 as the last field index, the window shows 16 fields after its mark column, which are
    // the 17 columns checked below.
    s.activeBase.lastFieldIndex = 15;
  }
  // Takes grid coordinates, where row 0 is the header and column 0 the marks; scrolling first
  // keeps the cell's visual rectangle inside the viewport, so the click lands on the cell.
  void clickCell(int row, int col) {
    editor::FlexGrid* grid = window().tableau;
    const QModelIndex index = grid->model()->index(row, col);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
  }
  // Returns record indices, not grid rows: record r sits on grid row r + 1, so a click on grid row
  // 3 shows here as 2.
  std::vector<int> marked() {
    std::vector<int> rows;
    for (int r = 0; r < kTitles.size(); ++r)
      if (window().isMarked(r)) rows.push_back(r);
    return rows;
  }
  // Presses 8 pixels from the left at mid height, a point that lies inside the button whatever its
  // width.
  void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2)); }
};

TEST_F(RecupLisebelTest, TheMenuQuestionLeadsHereOrToTheBaseBrowser) {
  // QChar(13) joins the two sentences into one message.
  const QString question =
      QStringLiteral(" Avez-vous chargé au préalable le fichier source qui contient les fiches à exporter ? ") +
      QChar(13) +
      QStringLiteral("( Attention, si vous cliquez oui, le temps de traitement peut être assez long, soyez patient ! )");
  // Each pass queues the answer to the single question, then checks which window that answer
  // leaves open.
  for (const int answer : {platform::kYes, platform::kNo}) {
    SCOPED_TRACE(answer);
    chooseFromMainMenu("mnurecuplisebel", {answer});
    // Choosing the item unloads the main window, whatever the answer.
    EXPECT_EQ(app::windows().get<app::extrac>(), nullptr);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, question);
    EXPECT_EQ(ui_.messages[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(app::windows().get<recup_lisebel>() != nullptr, answer == platform::kYes);
    EXPECT_EQ(app::windows().get<editor::cherche_base>() != nullptr, answer == platform::kNo);
    // Unloading and then processing the deferred deletions empties the registry, so the next pass
    // starts with no window open.
    app::windows().unloadAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(RecupLisebelTest, ShowsTheListWithItsControls) {
  recup_lisebel& w = window();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("récupérer des fiches de \"Lisebel\""));
  EXPECT_EQ(w.Label5->text(), QStringLiteral("   récupérer des fiches existantes et les ajouter à la base  lisebel "));
  EXPECT_EQ(w.Label5->font().pointSize(), 12);
  EXPECT_EQ(w.Label2->text(), QStringLiteral("Cocher les  fiches à ajouter à Lisebel"));
  const std::pair<QAbstractButton*, const char*> captions[] = {
      {w.tous, "toutes"},
      {w.aucun, "aucune"},
      {w.lancer_copie, "ajouter les fiches cochées à une  base choisie"},
      {w.Option2, "par mot clé"},
      {w.Option3, "à partir d'un fichier texte  contenant une liste de titres"},
      {w.Option1, "annuler recherche"},
      {w.recherche, "Rechercher les fiches dont le titre contient :"},
      {w.liste_titres, "Comparer avec la base et cocher les fiches existantes avec le même titre"},
      {w.retour, "retour"},
  };
  // Captions are compared as platform::shownCaption renders them.
  for (const auto& [button, caption] : captions)
    EXPECT_EQ(platform::shownCaption(button->text()), QString::fromUtf8(caption));
  EXPECT_EQ(w.Frame1->title(), QStringLiteral("outils de sélection des fiches"));
  EXPECT_EQ(w.Frame3->title(), QStringLiteral("liste des titres"));
  // The keyword controls and the title frame stay hidden until their option is chosen, and the
  // count label starts empty.
  EXPECT_FALSE(w.recherche->isVisible());
  EXPECT_FALSE(w.Text2->isVisible());
  EXPECT_FALSE(w.Frame3->isVisible());
  EXPECT_EQ(w.Label1->text(), QString());
  // Row 0 names the fields, then one row per record with its fields from column 1, marks empty.
  ASSERT_EQ(w.tableau->Rows(), 7);
  // The 7 rows are the header and the six records; the 17 columns are the mark column and fields 0
  // to 15, each field one column to the right of its index.
  ASSERT_EQ(w.tableau->Cols(), 17);
  EXPECT_EQ(w.tableau->cellText(0, 0), QString());
  EXPECT_EQ(w.tableau->cellText(0, 2), QStringLiteral("Titre"));
  EXPECT_EQ(w.tableau->cellText(0, 16), QStringLiteral("champ15"));
  EXPECT_EQ(w.tableau->cellText(1, 1), QStringLiteral("500"));
  EXPECT_EQ(w.tableau->cellText(6, 2), QStringLiteral("Le secret"));
  // Field 15 of record 5 lands on grid row 6, column 16.
  EXPECT_EQ(w.tableau->cellText(6, 16), QStringLiteral("c5-15"));
  EXPECT_THAT(marked(), IsEmpty());
}

TEST_F(RecupLisebelTest, AClickFlipsTheMarkOfTheRowThatBecomesCurrent) {
  window();
  struct Step {
    int row, col;
    std::vector<int> marked;
  };
  const Step steps[] = {
      {3, 4, {2}},     // another row: marked, its mark cell becomes current
      {3, 0, {2}},     // the mark cell of the current row: nothing
      {3, 6, {}},      // another cell of that row: unmarked
      {5, 0, {4}},     // the mark cell of another row
      {0, 3, {4}},     // the header row
      {2, 2, {1, 4}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.row) + "," + std::to_string(s.col));
    clickCell(s.row, s.col);
    // The marks are checked after each click, because each step depends on which row the step
    // before left current.
    EXPECT_EQ(marked(), s.marked);
  }
  // After the last step the current cell is the mark cell of grid row 2, since each click that
  // flips a mark moves the current cell to column 0.
  EXPECT_EQ(window().tableau->Row(), 2);
  EXPECT_EQ(window().tableau->Col(), 0);
  // "toutes" marks every record and "aucune" clears them all, whatever the clicks left.
  click(window().tous);
  EXPECT_EQ(marked(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  click(window().aucun);
  EXPECT_THAT(marked(), IsEmpty());
}

TEST_F(RecupLisebelTest, KeywordSearchesAddMarks) {
  recup_lisebel& w = window();
  // Choosing the keyword option shows the text box and the search button.
  click(w.Option2);
  EXPECT_TRUE(w.Text2->isVisible());
  EXPECT_TRUE(w.recherche->isVisible());
  QTest::keyClicks(w.Text2, QStringLiteral("loup"));
  click(w.recherche);
  // Only records 0 and 2 contain "loup" as typed: "Le Loup" differs by case and "La louve" lacks
  // the p.
  EXPECT_EQ(marked(), (std::vector<int>{0, 2}));
  EXPECT_EQ(w.Label1->text(), QStringLiteral("2  fiches trouvées et cochées dans votre liste "));
  w.Text2->setText(QStringLiteral("secret"));
  click(w.recherche);
  // The second search adds its matches, records 4 and 5, to the marks already set instead of
  // replacing them.
  EXPECT_EQ(marked(), (std::vector<int>{0, 2, 4, 5}));
  click(w.aucun);
  // With the box empty every title matches, so after the clear all six records are marked again.
  w.Text2->clear();
  click(w.recherche);
  EXPECT_EQ(marked().size(), 6u);
  EXPECT_EQ(w.Label1->text(), QStringLiteral("6  fiches trouvées et cochées dans votre liste "));
  // Cancelling the search hides its controls and the count, but the marks stay.
  click(w.Option1);
  EXPECT_FALSE(w.Text2->isVisible());
  EXPECT_FALSE(w.recherche->isVisible());
  EXPECT_FALSE(w.Label1->isVisible());
  EXPECT_EQ(marked().size(), 6u);
}

TEST_F(RecupLisebelTest, TitleListsAreReadFromFilesAndMarkWholeTitles) {
  recup_lisebel& w = window();
  const fs::path first = tmp_.path() / "titres.txt";
  const fs::path second = tmp_.path() / "autres.txt";
  // Written in CP-1252, one title per line, with a comma in the first line.
  writeCp1252(first, {QStringLiteral("Le secret, la nuit"), QStringLiteral("Le Loup")});
  // The second file quotes one title and repeats "Le Loup".
  writeCp1252(second, {QStringLiteral("\"Le loup\""), QStringLiteral("Le Loup")});

  // The next file dialog answers with the first file, and choosing the option opens that dialog at
  // once.
  ui_.fileAnswers = {qpath(first)};
  click(w.Option3);
  EXPECT_TRUE(w.Frame3->isVisible());
  EXPECT_EQ(ui_.dialogs.size(), 1u);
  EXPECT_FALSE(ui_.dialogs[0].saving);
  EXPECT_EQ(ui_.dialogs[0].request.filter, QString());
  // It is an open dialog, with no filter and no flags.
  EXPECT_EQ(ui_.dialogs[0].request.flags, 0);
  // The comma splits the first line into "Le secret" and "la nuit", with the leading space
  // dropped, which gives three titles.
  EXPECT_THAT(w.titles(), ElementsAre("Le secret", "la nuit", "Le Loup"));
  click(w.liste_titres);
  // "Le secret, la nuit" is cut in two by its comma: that record stays unmarked.
  EXPECT_EQ(marked(), (std::vector<int>{3, 5}));
  // Titles match whole and with their case: "Le Loup" marks record 3 but not record 0, "Le secret"
  // marks record 5 but not "Le secret, la nuit", and "la nuit" matches nothing.
  EXPECT_EQ(w.Label1->text(), QStringLiteral("2  fiches trouvées et cochées dans la grille"));

  // A second file adds to the list; a title listed twice counts twice.
  ui_.fileAnswers = {qpath(second)};
  click(w.Option3);
  // Five titles in all: the three kept plus the two read, with the quotes around "Le loup"
  // dropped.
  ASSERT_EQ(w.List1->count(), 5);
  EXPECT_EQ(w.List1->item(3)->text(), QStringLiteral("Le loup"));
  click(w.liste_titres);
  // The list now matches record 0 once, record 3 twice and record 5 once, 4 in all, while only
  // three rows are marked.
  EXPECT_EQ(marked(), (std::vector<int>{0, 3, 5}));
  EXPECT_EQ(w.Label1->text(), QStringLiteral("4  fiches trouvées et cochées dans la grille"));

  // No file chosen, then a file gone: said, and the list stays as it was.
  ui_.messages.clear();
  // Two answers for two clicks: the first dialog is cancelled, and the second names a file that
  // does not exist.
  ui_.fileAnswers = {std::nullopt, qpath(tmp_.path() / "absent.txt")};
  click(w.Option3);
  click(w.Option3);
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_THAT(ui_.messages[0].text.toStdString(), HasSubstr("Aucun fichier de titres n'a été choisi"));
  EXPECT_THAT(ui_.messages[1].text.toStdString(), HasSubstr("absent.txt"));
  // Neither click changes the five titles.
  EXPECT_EQ(w.List1->count(), 5);
}

TEST_F(RecupLisebelTest, CopiesTheMarkedRecordsAfterTheQuestion) {
  const fs::path base = tmp_.path() / "LISEBEL.MDB";
  // The base already holds numbers 41 and 12, and the copy numbers the new records from 42.
  makeBase(base, {lisebelTable(false, false, {lisebelRow(41, "Déjà là"), lisebelRow(12, "Aussi")})});
  // The question ends with the chosen base's path.
  const QString question =
      QStringLiteral(" Confirmez-vous l'ajout des fiches cochées dans la base de LISEBEL   ") + qpath(base);
  recup_lisebel& w = window();
  // Grid row 2 is record 1, "La louve", and grid row 5 is record 4, "Le secret, la nuit".
  clickCell(2, 3);
  clickCell(5, 1);

  // No, then a cancelled dialog: nothing.
  ui_.fileAnswers = {qpath(base), std::nullopt};
  ui_.messageAnswers = {platform::kNo};
  click(w.lancer_copie);
  click(w.lancer_copie);
  // Two messages in all: the question from the first click and the notice from the second.
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[0].text, question);
  EXPECT_EQ(ui_.messages[0].buttons, platform::Buttons::YesNo);
  EXPECT_EQ(ui_.messages[1].text, QStringLiteral("Aucune base n'a été choisie : aucune fiche n'a été ajoutée."));
  // Counting rows through field 1 shows the table still holds only its two records.
  EXPECT_EQ(readTable(base, QStringLiteral("lisebel"), 1).size(), 2u);

  ui_.messages.clear();
  ui_.fileAnswers = {qpath(base)};
  ui_.messageAnswers = {platform::kYes};
  click(w.lancer_copie);
  // With Yes, the two marked records are added and the report gives their numbers, 42 and 43.
  EXPECT_THAT(ui_.messageTexts(),
              ElementsAre(question, QStringLiteral(" Les 2  fiches cochées ont été ajoutées à la base  ") + qpath(base) +
                                        QStringLiteral("   numéros d'inventaire attribués  : de 42 à 43")));
  EXPECT_EQ(w.firstNumber(), 42);
  EXPECT_EQ(w.lastNumber(), 43);
  const std::vector<QStringList> after = readTable(base, QStringLiteral("lisebel"), 15);
  ASSERT_EQ(after.size(), 4u);
  // The new rows follow the two existing ones in record order, each with its new number in field 0
  // and the record's own fields from field 1 on.
  EXPECT_THAT(after[2].mid(0, 3), ElementsAre("42", "La louve", "c1-2"));
  EXPECT_THAT(after[3].mid(0, 3), ElementsAre("43", "Le secret, la nuit", "c4-2"));
  EXPECT_EQ(after[3][14], QStringLiteral("c4-14"));
  // Field 15 is written as "disponible" instead of the record's own "c4-15".
  EXPECT_EQ(after[3][15], QStringLiteral("disponible"));

  // Nothing marked: nothing added, and the message says so.
  click(w.aucun);
  // With nothing marked the question is still asked; the report gives 44, one past 43, as first
  // and 43 as last, and no row is added.
  ui_.messages.clear();
  ui_.fileAnswers = {qpath(base)};
  ui_.messageAnswers = {platform::kYes};
  click(w.lancer_copie);
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[1].text, QStringLiteral(" Les 0  fiches cochées ont été ajoutées à la base  ") + qpath(base) +
                                      QStringLiteral("   numéros d'inventaire attribués  : de 44 à 43"));
  EXPECT_EQ(readTable(base, QStringLiteral("lisebel"), 1).size(), 4u);
}

TEST_F(RecupLisebelTest, RetourUnloadsTheWindowAndShowsTheMainWindow) {
  window();
  clickCell(2, 2);
  // Retour is clicked with a record marked, and the deletion is processed before the registry is
  // checked.
  click(window().retour);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(app::windows().get<recup_lisebel>(), nullptr);
  ASSERT_NE(app::windows().get<app::extrac>(), nullptr);
  // The main window is shown again.
  EXPECT_TRUE(app::windows().get<app::extrac>()->isVisible());
  // A new opening starts afresh.
  EXPECT_THAT(marked(), IsEmpty());
}

}  // namespace
}  // namespace transfers
