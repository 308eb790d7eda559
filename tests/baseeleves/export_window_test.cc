// The two Base élèves export windows driven through their controls: the table and its edits
// into DataGrid, the civility clicks, the UAI window, the coding with its files, the INSEE
// lists, the nomenclature document, and the life of the windows.
#include "baseeleves/export_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QBrush>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/commands.h"
#include "app/extrac.h"
#include "app/shared_state.h"
#include "baseeleves/uai.h"
#include "baseeleves/xml_export.h"
#include "editor/flex_grid.h"
#include "platform/keyboard.h"
#include "platform/program_folder.h"
#include "platform/wine_paths.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

using baseeleves::base_eleve_2;
using baseeleves::base_eleve_orvaline;
using baseeleves::ExportWindow;
using ::testing::ElementsAre;

const QString kCodingDone = QStringLiteral(
    "Codage terminé  .  Veuillez corriger éventuellement  les codes  civilité et autorité parentale du "
    "responsable . ");

void writeFile(const std::filesystem::path& path, const QByteArray& bytes) {
  QFile f(QString::fromStdString(path.string()));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Two Orvaline pupils, fields as the table `enfants` holds them.
void orvalinePupils() {
  app::SharedState& s = app::shared();
  const std::vector<std::vector<std::pair<int, const char*>>> pupils = {
      {{0, "MARTIN"}, {1, "Léa"}, {2, "02/09/2024"}, {3, "12"}, {4, "14/05/2018"}, {5, "SAINT VIT"}, {6, "F"},
       {8, "3 rue des Lilas"}, {9, "25410"}, {10, "SAINT-VIT"}, {12, "MARTIN"}, {13, "Anne"}, {32, "CE1"},
       {33, "2"}, {37, "x37"}, {38, "-"}},
      {{0, "ROUX"}, {1, "Tom"}, {2, "01/09/2025"}, {3, "13"}, {4, "30/01/2019"}, {5, "DOLE"}, {6, "M"},
       {8, "1 place Granvelle"}, {9, "25000"}, {10, "BESANCON"}, {12, "ROUX"}, {13, "Paul"}, {32, "GS"},
       {33, "1"}, {38, "-"}},
  };
  for (size_t r = 0; r < pupils.size(); ++r)
    for (const auto& [f, v] : pupils[r]) s.dataGrid.at(static_cast<int>(r), f) = QString::fromUtf8(v);
  s.rowCount = 2;
}

// A standard list: field i is column i.
void standardList() {
  app::SharedState& s = app::shared();
  for (int r = 0; r < 2; ++r)
    for (int f = 0; f <= 30; ++f) s.dataGrid.at(r, f) = QStringLiteral("r%1f%2").arg(r).arg(f);
  s.dataGrid.at(0, 4) = QStringLiteral("F");
  s.dataGrid.at(0, 7) = QStringLiteral("SAINT VIT");
  s.rowCount = 2;
}

class ExportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::resetShared();
    // The program's folder holds small INSEE files; the working folder is the export's base.
    writeFile(program_.path() / "INSEE_COMMUNES.txt", "SAINT-VIT;25;527\r\nDOLE;39;198\r\nAJACCIO;2A;4\r\n");
    writeFile(program_.path() / "INSEE_PAYS.txt", "\"99100 France\"\r\n\"99134 Espagne\"\r\n");
    platform::setProgramFolder(QString::fromStdString(program_.path().string()));
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(work_.path().string()));
    baseeleves::setClock([] { return QDate(2026, 10, 5); });
  }
  void TearDown() override {
    app::windows().unloadAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::setProgramFolder({});
    QDir::setCurrent(previousFolder_);
    baseeleves::setClock({});
  }

  template <class W>
  W& show() {
    W& w = app::windows().show<W>();
    QApplication::processEvents();
    return w;
  }
  // A click on a cell of the table, as the user makes it.
  static void clickCell(ExportWindow& w, int row, int col) {
    const QModelIndex index = w.tableau->model()->index(row, col);
    w.tableau->scrollTo(index);
    QTest::mouseClick(w.tableau->viewport(), Qt::LeftButton, {}, w.tableau->visualRect(index).center());
  }
  static void type(ExportWindow& w, const QString& text) {
    w.Text2->selectAll();
    QTest::keyClicks(w.Text2, text);
  }
  static void setUai(ExportWindow& w, const QString& uai) {
    QTest::mouseClick(w.Label1, Qt::LeftButton);
    baseeleves::UAI* window = app::windows().get<baseeleves::UAI>();
    window->Text1->setText(uai);
    window->Valider->click();
  }
  static QString cell(ExportWindow& w, int row, int col) { return w.tableau->cellText(row, col); }
  static QString data(int record, int field) { return app::shared().dataGrid.at(record, field); }

  testsupport::ScriptedServices ui_;
  testsupport::TempDir program_;
  testsupport::TempDir work_;
  QString previousFolder_;
};

TEST_F(ExportWindowTest, TheTableShowsTheRecordsThroughEachWindowsColumns) {
  orvalinePupils();
  ExportWindow& orvaline = show<base_eleve_orvaline>();
  standardList();  // base_eleve_2 is made after: it shows the standard list
  app::shared().rowCount = 2;
  ExportWindow& standard = show<base_eleve_2>();

  struct Expect {
    ExportWindow* window;
    const char* stepsCaption;
    const char* codingStep;
    const char* nomenclatures;
    const char* parameters;
  };
  const Expect windows[] = {
      {&orvaline, "Etapes de la procédure d'exportation", "Mise à jour et codage suivant la nomenclature",
       "nomenclatures et codes", " paramètres"},
      {&standard, "Etapes de la procédure d 'exportation", "Mise à jour et codage selon la nomenclature",
       "Nomenclatures et codes", "paramètres"},
  };
  for (const Expect& e : windows) {
    ExportWindow& w = *e.window;
    SCOPED_TRACE(w.objectName().toStdString());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Exportation vers base eleves"));
    EXPECT_EQ(w.tableau->Cols(), 31);
    EXPECT_EQ(w.tableau->Rows(), 4);  // header, two records, an empty row
    for (int c = 0; c < 29; ++c) EXPECT_EQ(cell(w, 0, c), baseeleves::columnNames()[c]);
    EXPECT_EQ(cell(w, 0, 29), QString());
    EXPECT_EQ(cell(w, 3, 0), QString());
    EXPECT_EQ(w.Label5->text(), QString::fromUtf8(e.stepsCaption));
    EXPECT_EQ(platform::shownCaption(w.nomenclatures->text()), QString::fromUtf8(e.nomenclatures));
    EXPECT_EQ(platform::shownCaption(w.mnuparam->text()), QString::fromUtf8(e.parameters));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("UAI de L'Etablissement"));
    EXPECT_EQ(w.Label3->text(), QStringLiteral("Modification de données"));
    EXPECT_EQ(platform::shownCaption(w.mise_a_jour->text()), QStringLiteral("Mise à jour des champs vides et codage conforme aux nomenclatures"));
    EXPECT_EQ(platform::shownCaption(w.voir_insee->text()), QStringLiteral("voir la liste des codes INSEE"));
    EXPECT_EQ(platform::shownCaption(w.lancer_export->text()), QStringLiteral("lancer l'exportation"));
    EXPECT_EQ(platform::shownCaption(w.retour->text()), QStringLiteral("Retour"));
    ASSERT_EQ(w.List1->count(), 9);
    EXPECT_EQ(w.List1->item(2)->text(), QString::fromUtf8(e.codingStep));
    EXPECT_EQ(w.List1->item(8)->text(), QStringLiteral("Fin de l'exportation"));
    EXPECT_EQ(w.List1->currentRow(), 0);
    EXPECT_FALSE(w.List2->isVisible());
    EXPECT_FALSE(w.List3->isVisible());
    EXPECT_FALSE(w.Label2->isVisible());
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    EXPECT_EQ(w.baseFolder(), QDir::currentPath());
    // Every caption fits its button.
    for (QPushButton* b : {w.mise_a_jour, w.voir_insee, w.nomenclatures, w.lancer_export, w.retour})
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
  }
  // Orvaline: the table's fields; the pupil's civility shows the last field, the commune its name.
  const std::pair<int, const char*> orvalineRow[] = {{0, "12"},  {1, "MARTIN"},    {2, "Léa"},  {3, "-"},
                                                     {4, "F"},   {7, "SAINT VIT"}, {8, "14/05/2018"},
                                                     {16, "3 rue des Lilas"},      {22, "CE1"}, {27, "02/09/2024"},
                                                     {29, ""},   {30, ""}};
  for (const auto& [c, v] : orvalineRow) EXPECT_EQ(cell(orvaline, 1, c), QString::fromUtf8(v)) << c;
  // Standard: column c is field c, and column 29 shows field 29.
  for (int c = 0; c < 30; ++c) {
    EXPECT_EQ(cell(standard, 2, c), QStringLiteral("r1f%1").arg(c)) << c;
  }
  EXPECT_EQ(cell(standard, 2, 30), QString());
}

TEST_F(ExportWindowTest, EditsReachDataGridThroughTheColumnsField) {
  orvalinePupils();
  ExportWindow& w = show<base_eleve_orvaline>();
  clickCell(w, 1, 16);  // the responsible's address: field 8, shared with the pupil's column 9
  EXPECT_EQ(w.Text2->text(), QStringLiteral("3 rue des Lilas"));
  EXPECT_EQ(w.Text2->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
  EXPECT_EQ(w.currentCol(), 16);
  EXPECT_EQ(w.currentRow(), 1);
  type(w, QStringLiteral("5 rue Neuve"));
  EXPECT_EQ(data(0, 8), QStringLiteral("5 rue Neuve"));
  EXPECT_EQ(cell(w, 1, 16), QStringLiteral("5 rue Neuve"));
  EXPECT_EQ(cell(w, 1, 9), QStringLiteral("3 rue des Lilas"));  // shown again only by the next coding
  EXPECT_TRUE(w.Label2->isVisible());
  EXPECT_EQ(w.Label2->text(), QStringLiteral("Léa  MARTIN adresse1"));

  struct Edit {
    int row, col, field;
  };
  const Edit edits[] = {
      {2, 26, 2},   // dateEffet: the date of entry, as 25 and 27
      {2, 11, 10},  // the pupil's town, also the responsible's
      {1, 29, 37},  // the columns without a name go to field 37
      {1, 30, 37},
      {2, 22, 32},
  };
  for (const Edit& e : edits) {
    clickCell(w, e.row, e.col);
    type(w, QStringLiteral("v%1").arg(e.col));
    EXPECT_EQ(data(e.row - 1, e.field), QStringLiteral("v%1").arg(e.col)) << e.col;
  }
  // The header row has no record: an edit there reaches no field.
  const QString before = data(0, 0);
  clickCell(w, 0, 1);
  type(w, QStringLiteral("rien"));
  EXPECT_EQ(data(0, 0), before);
  EXPECT_EQ(cell(w, 0, 1), QStringLiteral("nomFamille"));

  // The standard window writes column c to field c, the unnamed ones to 29 and 30.
  standardList();
  ExportWindow& s = show<base_eleve_2>();
  for (int col : {1, 16, 29, 30}) {
    clickCell(s, 2, col);
    type(s, QStringLiteral("s%1").arg(col));
    EXPECT_EQ(data(1, col), QStringLiteral("s%1").arg(col));
  }
  EXPECT_EQ(s.Label2->text(), QStringLiteral("r1f2  s1 "));
}

TEST_F(ExportWindowTest, ClicksCycleTheResponsiblesCivilityAndSetTheLink) {
  orvalinePupils();
  ExportWindow& w = show<base_eleve_orvaline>();
  struct Case {
    const char* start;
    const char* civility;
    const char* link;
  };
  const Case cases[] = {{"1", "2", "1"}, {"2", "3", "1"}, {"3", "1", "2"},
                        {"Mme", "1", "2"}, {"", "1", "2"}, {"4", "5", "1"}};
  for (const Case& c : cases) {
    app::shared().dataGrid.at(0, 44) = QString::fromLatin1(c.start);
    app::shared().dataGrid.at(0, 45) = QStringLiteral("?");
    w.tableau->setCellText(1, 15, QString::fromLatin1(c.start));
    clickCell(w, 1, 0);  // elsewhere first, so that the click reaches the cell
    clickCell(w, 1, 15);
    EXPECT_EQ(data(0, 44), QString::fromLatin1(c.civility)) << c.start;
    EXPECT_EQ(cell(w, 1, 15), QString::fromLatin1(c.civility)) << c.start;
    EXPECT_EQ(data(0, 45), QString::fromLatin1(c.link)) << c.start;
    EXPECT_EQ(cell(w, 1, 19), QString::fromLatin1(c.link)) << c.start;
    EXPECT_EQ(w.currentCol(), 19);
  }
  // Clicks in a row: 2, then 3 with link 1, then 1 with link 2.
  app::shared().dataGrid.at(1, 44) = QStringLiteral("2");
  w.tableau->setCellText(2, 15, QStringLiteral("2"));
  clickCell(w, 2, 15);
  EXPECT_EQ(data(1, 44), QStringLiteral("3"));
  EXPECT_EQ(data(1, 45), QStringLiteral("1"));
  clickCell(w, 2, 15);
  EXPECT_EQ(data(1, 44), QStringLiteral("1"));
  EXPECT_EQ(data(1, 45), QStringLiteral("2"));
  // Another column is not cycled by a click.
  clickCell(w, 2, 14);
  EXPECT_EQ(data(1, 13), QStringLiteral("Paul"));
}

TEST_F(ExportWindowTest, TheUaiWindowFromLabel1AndFromTheMenu) {
  orvalinePupils();
  ExportWindow& orvaline = show<base_eleve_orvaline>();
  QTest::mouseClick(orvaline.Label1, Qt::LeftButton);
  baseeleves::UAI* uai = app::windows().get<baseeleves::UAI>();
  ASSERT_NE(uai, nullptr);
  EXPECT_TRUE(uai->isVisible());
  EXPECT_EQ(uai->windowTitle(), QStringLiteral("UAI de l'Ecole"));
  EXPECT_EQ(uai->Label1->text(), QStringLiteral("Saisissez l'UAI de l'Etablissement  (= RNE)"));
  EXPECT_EQ(platform::shownCaption(uai->Valider->text()), QStringLiteral("Valider"));
  QTest::keyClicks(uai->Text1, QStringLiteral("0251234A"));
  uai->Valider->click();
  EXPECT_FALSE(uai->isVisible());
  // Both windows get it; base_eleve_2 is made by this step, not shown.
  EXPECT_EQ(orvaline.Label4->text(), QStringLiteral("0251234A"));
  base_eleve_2* standard = app::windows().get<base_eleve_2>();
  ASSERT_NE(standard, nullptr);
  EXPECT_FALSE(standard->isVisible());
  EXPECT_EQ(standard->schoolUai(), QStringLiteral("0251234A"));
  EXPECT_EQ(standard->Label4->text(), QStringLiteral("0251234A"));

  // The Orvaline menu shows the window as it was last left; Label1 and the standard menu show
  // the UAI in use.
  uai->Text1->setText(QStringLiteral("typed, not validated"));
  orvaline.mnuparam->trigger();
  EXPECT_TRUE(uai->isVisible());
  EXPECT_EQ(uai->Text1->text(), QStringLiteral("typed, not validated"));
  QTest::mouseClick(orvaline.Label1, Qt::LeftButton);
  EXPECT_EQ(uai->Text1->text(), QStringLiteral("0251234A"));
  uai->Text1->setText(QStringLiteral("other"));
  standard->mnuparam->trigger();
  EXPECT_EQ(uai->Text1->text(), QStringLiteral("0251234A"));
  // Made once: the close box hides it.
  uai->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(app::windows().get<baseeleves::UAI>(), uai);
}

TEST_F(ExportWindowTest, CodingFillsTheTableFromTheInseeFiles) {
  orvalinePupils();
  ExportWindow& w = show<base_eleve_orvaline>();
  setUai(w, QStringLiteral("0251234A"));
  w.mise_a_jour->click();
  EXPECT_THAT(ui_.messageTexts(), ElementsAre(kCodingDone));
  EXPECT_EQ(w.List1->currentRow(), 3);
  EXPECT_FALSE(w.ProgressBar1->isVisible());
  EXPECT_EQ(w.ProgressBar1->maximum(), 3);  // the file's lines
  EXPECT_EQ(w.ProgressBar1->value(), 3);
  const std::pair<int, const char*> row1[] = {
      {0, "12"},      {3, "3"},           {4, "2"},           {5, "99100"},       {6, "025"},  {7, "025527"},
      {8, "2018-05-14"}, {12, "120251234A"}, {15, "1"},       {19, "2"},          {20, "1"},   {21, "12"},
      {22, "6"},      {24, "2026"},       {25, "2024-09-02"}, {28, "0251234A"},   {29, ""},
  };
  for (const auto& [c, v] : row1) EXPECT_EQ(cell(w, 1, c), QString::fromLatin1(v)) << c;
  EXPECT_EQ(cell(w, 2, 7), QStringLiteral("039198"));
  // Rebuilding the table reaches no cell: the edit box stays empty and white.
  EXPECT_EQ(w.Text2->text(), QString());
  EXPECT_FALSE(w.Label2->isVisible());
  // The lists hold the files' lines, once however often the coding runs.
  w.mise_a_jour->click();
  EXPECT_EQ(w.List3->count(), 3);
  EXPECT_EQ(w.List3->item(2)->text(), QStringLiteral("AJACCIO 02A004"));
  EXPECT_EQ(w.List2->count(), 2);
  EXPECT_EQ(w.List2->item(1)->text(), QStringLiteral("99134 Espagne"));
}

TEST_F(ExportWindowTest, SharedAndUnknownCommunesAreMarkedAndCounted) {
  // SAINT-VIT and DOLE each stand for two communes in this file; ATLANTIDE for none.
  writeFile(program_.path() / "INSEE_COMMUNES.txt",
            "SAINT-VIT;70;999\r\nSAINT-VIT;25;527\r\nDOLE;39;198\r\nDOLE;39;198\r\nDOLE;85;1\r\nAJACCIO;2A;4\r\n");
  orvalinePupils();
  app::SharedState& s = app::shared();
  for (int f = 0; f <= 38; ++f) {
    s.dataGrid.at(2, f) = s.dataGrid.at(0, f);
    s.dataGrid.at(3, f) = s.dataGrid.at(0, f);
    s.dataGrid.at(4, f) = s.dataGrid.at(0, f);
  }
  s.dataGrid.at(2, 5) = QStringLiteral("AJACCIO");
  s.dataGrid.at(3, 5) = QStringLiteral("Atlantide");
  s.dataGrid.at(4, 5) = QStringLiteral("SAINT VIT");
  s.rowCount = 5;
  ExportWindow& w = show<base_eleve_orvaline>();
  EXPECT_FALSE(w.tableau->cells().rowMark(1).isValid());  // nothing marked before the coding
  w.mise_a_jour->click();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            kCodingDone +
                QStringLiteral("\n\n2 communes de naissance portent un nom partagé par plusieurs communes : vérifiez-les"
                               "\n\n1 commune de naissance est introuvable dans la liste INSEE : saisissez son code"));
  // The code stays the rule's (the last line); the rows are marked, the legend says what.
  EXPECT_EQ(cell(w, 1, 7), QStringLiteral("025527"));
  EXPECT_EQ(cell(w, 2, 7), QStringLiteral("085001"));
  const QColor shared = w.tableau->cells().rowMark(1);
  const QColor unknown = w.tableau->cells().rowMark(4);
  ASSERT_TRUE(shared.isValid());
  ASSERT_TRUE(unknown.isValid());
  EXPECT_NE(shared, unknown);
  EXPECT_EQ(w.tableau->cells().rowMark(2), shared);
  EXPECT_EQ(w.tableau->cells().rowMark(5), shared);
  EXPECT_FALSE(w.tableau->cells().rowMark(3).isValid());  // AJACCIO: one commune
  const QModelIndex birth = w.tableau->model()->index(1, 7);
  EXPECT_EQ(w.tableau->model()->data(birth, Qt::BackgroundRole).value<QBrush>().color(), shared);
  EXPECT_TRUE(w.tableau->model()->data(birth, Qt::ToolTipRole).toString().contains(QStringLiteral("vérifiez")));
  EXPECT_TRUE(w.legende->isVisible());
  // A commune not found keeps the name typed, with empty codes.
  EXPECT_EQ(cell(w, 4, 7), QStringLiteral("Atlantide"));
  EXPECT_EQ(cell(w, 4, 6), QString());
  EXPECT_EQ(cell(w, 4, 5), QString());
  // The user gives the code: the mark goes.
  clickCell(w, 4, 7);
  type(w, QStringLiteral("02A004"));
  EXPECT_FALSE(w.tableau->cells().rowMark(4).isValid());
  EXPECT_EQ(w.coding().communeCodeOf(3), QStringLiteral("02A004"));
  EXPECT_EQ(w.coding().departementCodeOf(3), QStringLiteral("02A"));
}

TEST_F(ExportWindowTest, TheFilterBoxesKeepTheLinesThatHoldWhatIsTyped) {
  writeFile(program_.path() / "INSEE_COMMUNES.txt",
            "SAINT-VIT;25;527\r\nSAINT-VITTE;18;236\r\nDOLE;39;198\r\nBESANCON;25;56\r\n");
  writeFile(program_.path() / "INSEE_PAYS.txt", "\"99100 France\"\r\n\"99104 Su\xe8" "de\"\r\n\"99134 Espagne\"\r\n");
  orvalinePupils();
  ExportWindow& w = show<base_eleve_orvaline>();
  EXPECT_FALSE(w.filtre_communes->isVisible());
  w.voir_insee->click();
  EXPECT_TRUE(w.filtre_communes->isVisible());
  EXPECT_TRUE(w.filtre_pays->isVisible());
  QTest::keyClicks(w.filtre_communes, QStringLiteral("saint vit"));  // typed before the lists fill
  w.mise_a_jour->click();
  const auto shown = [](QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
      if (!list->isRowHidden(i)) lines << list->item(i)->text();
    return lines;
  };
  // A coding again keeps the filter, and shows the lines once.
  w.mise_a_jour->click();
  EXPECT_EQ(shown(w.List3), QStringList({"SAINT-VIT 025527", "SAINT-VITTE 018236"}));
  w.filtre_communes->setText(QStringLiteral("25"));
  EXPECT_EQ(shown(w.List3), QStringList({"SAINT-VIT 025527", "BESANCON 025056"}));
  w.filtre_communes->clear();
  EXPECT_EQ(w.List3->count(), 4);
  EXPECT_EQ(shown(w.List3).size(), 4);
  QTest::keyClicks(w.filtre_pays, QStringLiteral("suede"));
  EXPECT_EQ(shown(w.List2), QStringList({QStringLiteral("99104 Suède")}));
}

TEST_F(ExportWindowTest, TheOrvalineWindowCodesWithoutUai) {
  orvalinePupils();
  ExportWindow& w = show<base_eleve_orvaline>();
  w.mise_a_jour->click();
  EXPECT_THAT(ui_.messageTexts(), ElementsAre(kCodingDone));
  EXPECT_EQ(app::windows().get<baseeleves::UAI>(), nullptr);
  EXPECT_EQ(data(0, 43), QStringLiteral("12"));  // the pupil number alone
  EXPECT_EQ(data(0, 5), QStringLiteral("025527"));
}

TEST_F(ExportWindowTest, AnEmptyOrCancelledUaiEndsTheWaitingCoding) {
  standardList();
  ExportWindow& w = show<base_eleve_2>();
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "close box" : "empty Valider");
    ui_.messages.clear();
    w.mise_a_jour->click();
    baseeleves::UAI* uai = app::windows().get<baseeleves::UAI>();
    ASSERT_TRUE(uai && uai->isVisible());
    uai->Text1->setText(QStringLiteral("   "));
    if (cancel) {
      uai->close();
    } else {
      uai->Valider->click();
    }
    // Asked once, then ended with a message: no second question, nothing coded.
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_TRUE(ui_.messages[1].text.contains(QStringLiteral("Le codage n'a pas été fait"))) << ui_.messages[1].text.toStdString();
    EXPECT_FALSE(uai->isVisible());
    EXPECT_EQ(data(0, 7), QStringLiteral("SAINT VIT"));
    // The next Valider does not code by itself.
    uai->Text1->setText(QStringLiteral("0251234A"));
    uai->Valider->click();
    EXPECT_EQ(ui_.messages.size(), 2u);
    EXPECT_EQ(data(0, 7), QStringLiteral("SAINT VIT"));
    setUai(w, QString());
  }
}

// The UAI question belongs to the window that asked it: modal to it, gone with it, and its
// answer never runs that window's coding on another window's records.
TEST_F(ExportWindowTest, TheUaiQuestionIsModalToItsWindowAndEndsWithIt) {
  standardList();
  ExportWindow& standard = show<base_eleve_2>();
  standard.mise_a_jour->click();
  baseeleves::UAI* uai = app::windows().get<baseeleves::UAI>();
  ASSERT_TRUE(uai && uai->isVisible());
  EXPECT_EQ(uai->parentWidget(), &standard);
  EXPECT_EQ(uai->windowModality(), Qt::WindowModal);
  EXPECT_EQ(QApplication::activeModalWidget(), uai);
  // The window goes (Retour) with the question open: the question goes too, and so does the
  // coding that waited for it.
  standard.retour->click();
  EXPECT_FALSE(uai->isVisible());
  app::windows().get<app::extrac>()->hide();
  // The Orvaline window, on other records, asks for the UAI: its answer codes nothing of
  // base_eleve_2's on these records (pupil number, commune of birth, guardian's name).
  app::resetShared();
  orvalinePupils();
  app::shared().newRecords(2);
  ExportWindow& orvaline = show<base_eleve_orvaline>();
  ui_.messages.clear();
  QTest::mouseClick(orvaline.Label1, Qt::LeftButton);
  EXPECT_EQ(uai->parentWidget(), &orvaline);
  uai->Text1->setText(QStringLiteral("0251234A"));
  uai->Valider->click();
  EXPECT_TRUE(ui_.messages.empty()) << ui_.messageTexts().join(u'|').toStdString();
  EXPECT_EQ(data(0, 3), QStringLiteral("12"));
  EXPECT_EQ(data(0, 5), QStringLiteral("SAINT VIT"));
  EXPECT_EQ(data(0, 12), QStringLiteral("MARTIN"));
  EXPECT_FALSE(standard.coding().done());

  // Records changed while the question was open: the answer ends the coding with a message.
  setUai(standard, QString());
  standardList();
  show<base_eleve_2>();
  standard.mise_a_jour->click();
  app::shared().newRecords(2);
  ui_.messages.clear();
  uai->Text1->setText(QStringLiteral("0251234A"));
  uai->Valider->click();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("les fiches ont changé"))) << ui_.messages[0].text.toStdString();
  EXPECT_FALSE(standard.coding().done());
  EXPECT_EQ(data(0, 7), QStringLiteral("SAINT VIT"));
}

TEST_F(ExportWindowTest, TheFilesGoWhereTheWindowSaysAndTheUserChooses) {
  orvalinePupils();
  ExportWindow& w = show<base_eleve_orvaline>();
  // Under the folder the window was opened in, shown as the user knows it.
  const QString opened = QDir::currentPath();
  EXPECT_EQ(w.exportFolder(), QDir(opened).filePath(QStringLiteral("exports BE")));
  EXPECT_EQ(w.Text3->text(), platform::dosPath(w.exportFolder()));
  EXPECT_TRUE(w.Text3->isReadOnly());
  EXPECT_EQ(w.Label6->buddy(), w.Text3);
  // Another folder, chosen with the button: the dialog starts from the one in use.
  testsupport::TempDir chosen;
  const QString other = QString::fromStdString(chosen.path().string());
  ui_.folderAnswers = {other};
  w.choix_dossier->click();
  ASSERT_EQ(ui_.folderDialogs.size(), 1u);
  EXPECT_EQ(ui_.folderDialogs[0].initialFolder, QDir(opened).filePath(QStringLiteral("exports BE")));
  EXPECT_EQ(w.exportFolder(), other);
  EXPECT_EQ(w.Text3->text(), platform::dosPath(other));
  // Cancelled: unchanged. The program's folder: refused, unchanged.
  w.choix_dossier->click();
  EXPECT_EQ(w.exportFolder(), other);
  ui_.folderAnswers = {platform::programFolder()};
  w.choix_dossier->click();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("celui du programme"))) << ui_.messages[0].text.toStdString();
  EXPECT_EQ(w.exportFolder(), other);
  // The export writes there.
  setUai(w, QStringLiteral("0251234A"));
  w.mise_a_jour->click();
  w.lancer_export->click();
  EXPECT_TRUE(QFile::exists(QDir(other).filePath(QStringLiteral("eleves0251234A.xml"))));
  EXPECT_FALSE(QDir(QDir(opened).filePath(QStringLiteral("exports BE"))).exists());
}

TEST_F(ExportWindowTest, OpenedInTheProgramsFolderTheFilesGoToDocuments) {
  testsupport::TempDir documents;
  platform::setDocumentsFolder(QString::fromStdString(documents.path().string()));
  QDir::setCurrent(QString::fromStdString(program_.path().string()));
  ExportWindow& w = show<base_eleve_2>();
  EXPECT_EQ(w.exportFolder(), QDir(QString::fromStdString(documents.path().string())).filePath(QStringLiteral("exports BE")));
  platform::setDocumentsFolder({});
}

TEST_F(ExportWindowTest, AUaiThatCannotNameAFileIsRefusedWhenTyped) {
  standardList();
  ExportWindow& w = show<base_eleve_2>();
  setUai(w, QStringLiteral("0251234A"));
  QTest::mouseClick(w.Label1, Qt::LeftButton);
  baseeleves::UAI* uai = app::windows().get<baseeleves::UAI>();
  uai->Text1->setText(QStringLiteral("025/234A"));
  uai->Valider->click();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("« / »"))) << ui_.messages[0].text.toStdString();
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("7 chiffres et une lettre")));
  // The window stays for a correction; the UAI in use is unchanged.
  EXPECT_TRUE(uai->isVisible());
  EXPECT_EQ(w.schoolUai(), QStringLiteral("0251234A"));
  // Blanks around a UAI are no part of it.
  uai->Text1->setText(QStringLiteral(" 0259999Z "));
  uai->Valider->click();
  EXPECT_FALSE(uai->isVisible());
  EXPECT_EQ(w.schoolUai(), QStringLiteral("0259999Z"));
}

TEST_F(ExportWindowTest, WithoutUaiTheCodingAsksForItFirstAndNeverReplacesIt) {
  standardList();
  app::shared().dataGrid.at(1, 7) = QStringLiteral("DOLE");
  ExportWindow& w = show<base_eleve_2>();
  w.mise_a_jour->click();
  // Nothing coded yet: the UAI window is up.
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("UAI")));
  EXPECT_EQ(data(0, 7), QStringLiteral("SAINT VIT"));
  baseeleves::UAI* uai = app::windows().get<baseeleves::UAI>();
  ASSERT_TRUE(uai && uai->isVisible());
  QTest::keyClicks(uai->Text1, QStringLiteral("0259999Z"));
  uai->Valider->click();
  // Validating runs the coding that waited, with the UAI as typed.
  EXPECT_EQ(ui_.messageTexts().last(), kCodingDone);
  EXPECT_EQ(data(0, 7), QStringLiteral("025527"));
  EXPECT_EQ(data(0, 28), QStringLiteral("0259999Z"));
  EXPECT_EQ(data(0, 12), QStringLiteral("r0f00259999Z"));
  EXPECT_EQ(w.schoolUai(), QStringLiteral("0259999Z"));
  EXPECT_EQ(w.Label4->text(), QStringLiteral("0259999Z"));
  // A later coding keeps it too; a later Valider does not code again by itself.
  ui_.messages.clear();
  w.mise_a_jour->click();
  EXPECT_THAT(ui_.messageTexts(), ElementsAre(kCodingDone));
  EXPECT_EQ(w.Label4->text(), QStringLiteral("0259999Z"));
  setUai(w, QStringLiteral("0250000A"));
  EXPECT_EQ(ui_.messages.size(), 1u);
}

TEST_F(ExportWindowTest, AMissingInseeFileIsNamedAndTheTableStaysAsItWas) {
  for (const char* missing : {"INSEE_COMMUNES.txt", "INSEE_PAYS.txt"}) {
    SCOPED_TRACE(missing);
    app::resetShared();
    orvalinePupils();
    ExportWindow& w = show<base_eleve_orvaline>();
    setUai(w, QStringLiteral("0251234A"));
    testsupport::TempDir lacking;
    for (const char* name : {"INSEE_COMMUNES.txt", "INSEE_PAYS.txt"})
      if (std::string(name) != missing) writeFile(lacking.path() / name, "SAINT-VIT;25;527\r\n");
    platform::setProgramFolder(QString::fromStdString(lacking.path().string()));
    ui_.messages.clear();
    w.mise_a_jour->click();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(ui_.messages[0].text.contains(QString::fromLatin1(missing))) << ui_.messages[0].text.toStdString();
    EXPECT_EQ(ui_.messages[0].icon, platform::Icon::Critical);
    // Neither the records nor the table changed.
    EXPECT_EQ(data(0, 5), QStringLiteral("SAINT VIT"));
    EXPECT_EQ(data(0, 6), QStringLiteral("F"));
    EXPECT_EQ(data(0, 45), QString());
    EXPECT_EQ(cell(w, 1, 3), QStringLiteral("-"));
    EXPECT_EQ(w.List3->count(), 0);
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    app::windows().unloadAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(ExportWindowTest, TheRealCommunesFileIsListedWhole) {
  platform::setProgramFolder({});  // the files the build installs beside the program
  orvalinePupils();
  ExportWindow& w = show<base_eleve_orvaline>();
  setUai(w, QStringLiteral("0251234A"));
  w.mise_a_jour->click();
  QFile communes(platform::programFile(QStringLiteral("INSEE_COMMUNES.txt")));
  ASSERT_TRUE(communes.open(QIODevice::ReadOnly));
  const int lines = static_cast<int>(communes.readAll().count("\r\n"));
  EXPECT_GT(lines, 40001);
  EXPECT_EQ(w.List3->count(), lines);
  EXPECT_EQ(w.ProgressBar1->maximum(), lines);
  EXPECT_EQ(w.ProgressBar1->value(), lines);
  EXPECT_EQ(cell(w, 1, 7), QStringLiteral("025527"));
  EXPECT_EQ(cell(w, 2, 7), QStringLiteral("039198"));
}

TEST_F(ExportWindowTest, VoirInseeTogglesTheListsAndItsCaption) {
  ExportWindow& w = show<base_eleve_2>();
  const char* captions[] = {"Masquer les listes INSEE", "Voir les listes INSEE", "Masquer les listes INSEE"};
  bool shown = true;
  for (const char* caption : captions) {
    w.voir_insee->click();
    EXPECT_EQ(platform::shownCaption(w.voir_insee->text()), QString::fromLatin1(caption));
    EXPECT_EQ(w.List2->isVisible(), shown);
    EXPECT_EQ(w.List3->isVisible(), shown);
    shown = !shown;
  }
}

TEST_F(ExportWindowTest, NomenclaturesOpensTheDocumentBesideTheProgram) {
  ExportWindow& w = show<base_eleve_orvaline>();
  w.nomenclatures->click();  // absent: said, not opened
  EXPECT_TRUE(ui_.opened.empty());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("nomenclatures.pdf")));
  writeFile(program_.path() / "nomenclatures.pdf", "%PDF-1.4\n");
  w.nomenclatures->click();
  EXPECT_THAT(ui_.opened, ElementsAre(platform::programFile(QStringLiteral("nomenclatures.pdf"))));
}

TEST_F(ExportWindowTest, LancerExportationChecksTheCodingTheCodesAndTheUaiFirst) {
  orvalinePupils();
  app::shared().dataGrid.at(1, 5) = QStringLiteral("ATLANTIDE");
  ExportWindow& w = show<base_eleve_orvaline>();
  const QDir exports(QDir::current().filePath(QStringLiteral("exports BE")));
  // Not coded yet.
  w.lancer_export->click();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("Lancez d'abord le codage")));
  // Coded without a UAI (the Orvaline window allows it), but a pupil's commune was not found:
  // the pupil is named with what the school typed.
  w.mise_a_jour->click();
  ui_.messages.clear();
  w.lancer_export->click();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("ROUX Tom (ATLANTIDE)"))) << ui_.messages[0].text.toStdString();
  EXPECT_FALSE(ui_.messages[0].text.contains(QStringLiteral("MARTIN")));
  // The code typed in the table: then the UAI is asked for.
  clickCell(w, 2, 7);
  type(w, QStringLiteral("039198"));
  EXPECT_EQ(cell(w, 2, 6), QStringLiteral("039"));  // the département follows the code
  ui_.messages.clear();
  w.lancer_export->click();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("UAI"))) << ui_.messages[0].text.toStdString();
  baseeleves::UAI* uai = app::windows().get<baseeleves::UAI>();
  ASSERT_TRUE(uai && uai->isVisible());
  EXPECT_FALSE(exports.exists());
  EXPECT_TRUE(ui_.inputPrompts.empty());
  EXPECT_EQ(w.List1->currentRow(), 3);
}

TEST_F(ExportWindowTest, LancerExportationWritesTheFourFilesAndNamesThem) {
  orvalinePupils();
  ExportWindow& w = show<base_eleve_orvaline>();
  setUai(w, QStringLiteral("0251234A"));
  w.mise_a_jour->click();
  // The bar moves with the records of each file as it is built: every move comes before the
  // first message, and the last fills it (four files of two records).
  std::vector<std::pair<int, size_t>> bar;  // value, messages shown by then
  ui_.messages.clear();
  QObject counting;
  QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged, &counting,
                   [&](int v) { bar.emplace_back(v, ui_.messages.size()); });
  w.lancer_export->click();
  ASSERT_FALSE(bar.empty());
  EXPECT_EQ(bar.back().first, 8);
  EXPECT_EQ(w.ProgressBar1->maximum(), 8);
  for (const auto& [value, said] : bar) EXPECT_EQ(said, 0u) << "the bar reached " << value << " after a message";
  EXPECT_FALSE(w.ProgressBar1->isVisible());
  EXPECT_EQ(w.List1->currentRow(), 8);
  EXPECT_TRUE(ui_.inputPrompts.empty());
  const QString folder = QDir::current().filePath(QStringLiteral("exports BE"));
  EXPECT_EQ(w.exportFolder(), folder);
  const QStringList names = baseeleves::exportFileNames(QStringLiteral("0251234A"));
  for (const QString& name : names) EXPECT_TRUE(QFile::exists(QDir(folder).filePath(name))) << name.toStdString();
  // One message per file, then one closing message that names the files and their folder.
  ASSERT_EQ(ui_.messages.size(), 5u);
  const QString closing = ui_.messages.back().text;
  EXPECT_TRUE(closing.contains(platform::dosPath(folder))) << closing.toStdString();
  for (const QString& name : names) EXPECT_TRUE(closing.contains(u'\n' + name)) << closing.toStdString();
}

TEST_F(ExportWindowTest, TheExportBehindTheButtonWritesTheCodesTheUserCorrected) {
  orvalinePupils();
  ExportWindow& w = show<base_eleve_orvaline>();
  setUai(w, QStringLiteral("0251234A"));
  // Before the coding the column holds names: a name typed there is looked up, not taken as a code.
  clickCell(w, 1, 7);
  type(w, QStringLiteral("SAINT VITT"));
  w.mise_a_jour->click();
  EXPECT_EQ(cell(w, 1, 7), QStringLiteral("SAINT VITT"));  // not found: the name stays in sight
  EXPECT_EQ(w.coding().communeCodeOf(0), QString());
  // DOLE coded 039198; the user puts another commune's code in its place.
  clickCell(w, 2, 7);
  type(w, QStringLiteral("039300"));
  clickCell(w, 2, 6);
  type(w, QStringLiteral("039"));
  ui_.messages.clear();
  ui_.inputAnswers = {QStringLiteral("025"), QStringLiteral("025527")};  // the first pupil's, not found
  w.runExport();
  EXPECT_EQ(ui_.messages.size(), 5u);
  EXPECT_EQ(w.List1->currentRow(), 8);
  EXPECT_THAT(ui_.inputPrompts, ElementsAre(QStringLiteral("MARTIN   Léa    codeDepartementNaissance"),
                                            QStringLiteral("MARTIN   Léa    codeCommuneNaissance")));
  QFile pupils(QDir::current().filePath(QStringLiteral("exports BE/eleves0251234A.xml")));
  ASSERT_TRUE(pupils.open(QIODevice::ReadOnly));
  const QByteArray text = pupils.readAll();
  EXPECT_TRUE(text.contains("<numeroEleve>13</numeroEleve><nomFamille>ROUX</nomFamille>"));
  EXPECT_TRUE(text.contains("<codeDepartementNaissance>039</codeDepartementNaissance>"
                            "<codeCommuneNaissance>039300</codeCommuneNaissance>"));
  EXPECT_TRUE(QFile::exists(QDir::current().filePath(QStringLiteral("exports BE/inscriptionsEcoles0251234A.xml"))));
}

TEST_F(ExportWindowTest, RetourAndTheCloseBoxOnlyHideTheWindow) {
  app::windows().show<app::extrac>();  // already there: Retour shows it as it was
  orvalinePupils();
  ExportWindow& first = show<base_eleve_orvaline>();
  setUai(first, QStringLiteral("0251234A"));
  first.retour->click();
  EXPECT_FALSE(first.isVisible());
  ASSERT_NE(app::windows().get<app::extrac>(), nullptr);
  EXPECT_TRUE(app::windows().get<app::extrac>()->isVisible());
  // Shown again: the same window, its UAI and its table as they were, though a value of the same
  // records changed.
  app::shared().dataGrid.at(0, 0) = QStringLiteral("CHANGED");
  ExportWindow& again = show<base_eleve_orvaline>();
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.schoolUai(), QStringLiteral("0251234A"));
  EXPECT_EQ(cell(again, 1, 1), QStringLiteral("MARTIN"));
  again.close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(app::windows().get<base_eleve_orvaline>(), &first);
  EXPECT_FALSE(first.isVisible());
}

TEST_F(ExportWindowTest, TheMenusHideTheMainWindowAndShowTheirWindow) {
  orvalinePupils();
  app::extrac& main = app::windows().show<app::extrac>();
  const std::pair<const char*, const char*> items[] = {{"mnubaseleve", "base_eleve_orvaline"},
                                                       {"mnubasestandard", "base_eleve_2"}};
  for (const auto& [item, window] : items) {
    main.show();
    QAction* action = main.findChild<QAction*>(QString::fromLatin1(item));
    ASSERT_NE(action, nullptr) << item;
    EXPECT_TRUE(action->isEnabled()) << item;
    action->trigger();
    EXPECT_FALSE(main.isVisible()) << item;
    EXPECT_EQ(app::windows().get<app::extrac>(), &main) << item;  // hidden, not unloaded
    ExportWindow* w = std::string(window) == "base_eleve_2" ? static_cast<ExportWindow*>(app::windows().get<base_eleve_2>())
                                                            : app::windows().get<base_eleve_orvaline>();
    ASSERT_NE(w, nullptr) << item;
    EXPECT_TRUE(w->isVisible()) << item;
    EXPECT_EQ(w->objectName(), QString::fromLatin1(window));
    w->retour->click();
    EXPECT_TRUE(main.isVisible()) << item;
  }
  // The text-list window reaches base_eleve_2 by its command.
  app::windows().get<base_eleve_2>()->hide();
  ASSERT_TRUE(app::hasCommand(QStringLiteral("base_eleve_2")));
  app::runCommand(QStringLiteral("base_eleve_2"));
  EXPECT_TRUE(app::windows().get<base_eleve_2>()->isVisible());
}

}  // namespace
