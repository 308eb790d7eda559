// The list editor on the sample bases, through the main window's controls: presets, the
// password gate, loading, the field buttons, the search, the list view, list files and the
// clipboard, and the hand-over between windows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <fstream>
#include <filesystem>
#include <memory>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "editor/coller.h"
#include "editor/flex_grid.h"
#include "editor/list_editor.h"
#include "editor/list_output.h"
#include "platform/error_messages.h"
#include "platform/program_folder.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::run;
using testsupport::shellQuote;

// Compared verbatim, including the trailing space in kNoFolder.
const QString kWrongPassword = QStringLiteral("Mot de passe incorrect");
const QString kNoRecord = QStringLiteral("Il n'y a pas de fiche enregistrée dans le logiciel");
const QString kNoFolder = QStringLiteral("le programme ne trouve pas le répertoire des données ORVALINE ");

// The records of a table as mdb-export writes them: one vector of texts per record.
std::vector<QStringList> exportTable(const fs::path& base, const std::string& table) {
  // -H leaves out the header line, so each line is one record, and -Q leaves text unquoted, so
  // cells compare directly with the loaded ones.
  const auto result = run(testsupport::mdbTool("mdb-export") + " -H -Q -d '\\t' -D '%d/%m/%Y' " +
                          shellQuote(base.string()) + " " + table);
  std::vector<QStringList> rows;
  // Empty lines are skipped, but split keeps empty cells, so every record keeps its full field
  // count.
  for (const QString& line : QString::fromStdString(result.out).split('\n', Qt::SkipEmptyParts))
    rows.push_back(line.split('\t'));
  return rows;
}

class ListEditorTest : public ::testing::Test {
 protected:
  // The sample bases, made once for the suite.
  static void SetUpTestSuite() { prefix_ = std::make_unique<testsupport::SamplePrefix>(); }
  static void TearDownTestSuite() { prefix_.reset(); }

  void SetUp() override {
    // An ASSERT in SetUp skips the test body when the sample bases are missing.
    ASSERT_TRUE(prefix_->ok()) << "quillon-mdb sample did not write the sample bases";
    app::resetShared();
    qputenv("WINEPREFIX", QByteArray::fromStdString(prefix_->root().string()));
  }
  void TearDown() override {
    app::windows().unloadAll();
    // Runs deferred deletions so that windows unloaded here are gone before the next test's
    // resetShared.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  app::extrac& main() { return app::windows().show<app::extrac>(); }
  // The editor is the main window's body; whereClause, lastStatement and rowsRead are read from
  // it.
  editor::ListEditor& editor() { return *qobject_cast<editor::ListEditor*>(&main().body()); }
  template <class W>
  W* child(const char* name) {
    // Names are read as UTF-8 because some of them carry accents, such as résultat.
    W* w = main().findChild<W*>(QString::fromUtf8(name));
    // An EXPECT is used here because ASSERT cannot be used in a helper that returns a value; a
    // missing control still fails the test.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QListWidget* list(const char* name) { return child<QListWidget>(name); }
  QString text(const char* name) { return child<QLineEdit>(name)->text(); }
  bool visible(const char* name) { return child<QWidget>(name)->isVisible(); }
  void click(const char* name) { child<QAbstractButton>(name)->click(); }
  void menu(const char* name) { child<QAction>(name)->trigger(); }
  void typePassword(const QString& password) {
    // The box is cleared first, because a rejected password stays in it and would otherwise be
    // prefixed to the next one.
    QLineEdit* box = child<QLineEdit>("Text1");
    box->clear();
    QTest::keyClicks(box, password);
    click("Command2");
  }
  // Main window shown (Orvaline gate at start), then the Lisebel preset.
  void openLisebel() {
    // The main window must exist, with its start-up gate, before the preset menu item can be
    // triggered.
    main();
    menu("mnulisebel");
  }
  void openOrvaline() {
    main();
    // Case does not matter for the password: other tests use upper case and mixed case.
    typePassword(QStringLiteral("orvaline"));
  }
  void search(int field, const QString& op, const QString& value) {
    // Sets the field row, then the operator by its exact text, then the value; the search fails
    // unless exactly one operator matches the text.
    list("List2")->setCurrentRow(field);
    const auto ops = list("List3")->findItems(op, Qt::MatchExactly);
    ASSERT_EQ(ops.size(), 1);
    list("List3")->setCurrentItem(ops.front());
    child<QLineEdit>("critere")->setText(value);
    click("recherche");
  }
  QStringList tickedItems(const char* name) {
    QStringList ticked;
    QListWidget* l = list(name);
    // Ticks are read through the editor's helper, independently of which row is current.
    for (int i = 0; i < l->count(); ++i)
      if (editor::isTicked(l, i)) ticked << l->item(i)->text();
    return ticked;
  }
  fs::path orvaline() const { return prefix_->drive() / "ORVALINE" / "ORVALINE.MDB"; }
  fs::path lisebel() const { return prefix_->drive() / "LISEBEL" / "LISEBEL.MDB"; }

  // Static and inline, so a single prefix is shared by every test of the suite.
  static inline std::unique_ptr<testsupport::SamplePrefix> prefix_;
  testsupport::ScriptedServices ui_;
  // A reference to the program's single shared state, which resetShared in SetUp resets between
  // tests.
  app::SharedState& shared_ = app::shared();
};

TEST_F(ListEditorTest, StartUpOpensTheGateAndKeepsThePupilsOutUntilThePassword) {
  // Showing the main window presets the Orvaline base and shows the gate without reading any
  // records.
  main();
  EXPECT_TRUE(visible("mdpasse"));
  EXPECT_FALSE(visible("Frame1"));
  EXPECT_EQ(shared_.activeBase.basePath, QStringLiteral("c:\\ORVALINE\\ORVALINE.MDB"));
  EXPECT_EQ(shared_.activeBase.tableName, QStringLiteral("enfants"));
  // The highest field index: 38 means 39 fields, which matches List1's count after the password.
  EXPECT_EQ(shared_.activeBase.lastFieldIndex, 38);
  EXPECT_EQ(shared_.activeBase.sortField, QStringLiteral("nomenfants"));
  EXPECT_EQ(shared_.rowCount, 0);  // nothing of the guarded base before the password
  EXPECT_EQ(child<QLineEdit>("Text1")->echoMode(), QLineEdit::Password);

  typePassword(QStringLiteral("secret"));
  EXPECT_EQ(ui_.messageTexts(), QStringList{kWrongPassword});
  EXPECT_TRUE(visible("mdpasse"));
  // A wrong password stays in the box and the gate stays up.
  EXPECT_EQ(text("Text1"), QStringLiteral("secret"));
  EXPECT_EQ(shared_.rowCount, 0);

  typePassword(QStringLiteral("OrVaLiNe"));
  EXPECT_FALSE(visible("mdpasse"));
  EXPECT_TRUE(visible("Frame1"));
  // The expected count comes from the base itself through mdb-export, not from a fixed number.
  const auto pupils = exportTable(orvaline(), "enfants");
  EXPECT_EQ(shared_.rowCount, static_cast<int>(pupils.size()));
  EXPECT_EQ(text("Text2"), QStringLiteral("Données de : c:\\ORVALINE\\ORVALINE.MDB"));
  EXPECT_EQ(list("List1")->count(), 39);
  EXPECT_EQ(tickedItems("List1"), (QStringList{"nomenfants", "prenom"}));
  // Those two fields name the pupils of the windows per pupil before any list is shown.
  EXPECT_EQ(shared_.fieldChosen[0], -1);
  // -1 marks a chosen field and 0 an unchosen one, so fields 0 and 1 start chosen.
  EXPECT_EQ(shared_.fieldChosen[1], -1);
  EXPECT_EQ(shared_.fieldChosen[2], 0);
  // The filter starts on the class number "01".
  EXPECT_EQ(tickedItems("List2"), QStringList{"classe"});
  // Row 31 is the classe field, the same index the searches read as column 31 of the records.
  EXPECT_EQ(list("List2")->currentRow(), 31);
  EXPECT_EQ(list("List3")->currentItem()->text(), QStringLiteral("="));
  EXPECT_EQ(text("critere"), QStringLiteral("01"));
  EXPECT_EQ(list("List4")->currentRow(), 0);
  // Only the wrong-password message was shown during the whole start-up.
  EXPECT_EQ(ui_.messages.size(), 1u);
}

TEST_F(ListEditorTest, EnterConfirmsThePasswordThenPressesFiltrer) {
  app::extrac& window = main();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QLineEdit* password = child<QLineEdit>("Text1");
  password->setFocus();
  QTest::keyClicks(password, QStringLiteral("orvaline"));
  // Return in the password box confirms it, as Command2 does.
  QTest::keyClick(password, Qt::Key_Return);
  ASSERT_TRUE(visible("Frame1"));
  EXPECT_FALSE(visible("filtre"));
  QLineEdit* source = child<QLineEdit>("Text2");
  source->setFocus();
  // Past the gate, Return in Text2 presses the default button, now filtrer, which shows the filter
  // frame.
  QTest::keyClick(source, Qt::Key_Return);
  EXPECT_TRUE(visible("filtre"));
}

TEST_F(ListEditorTest, ClickOnAFieldTicksItAndMakesItTheCurrentOne) {
  openOrvaline();
  click("filtrer");
  QListWidget* fields = list("List2");
  // Row 32 is niveau; it is scrolled into view first so that its rectangle is on screen for the
  // click.
  QListWidgetItem* level = fields->item(32);
  fields->scrollToItem(level);
  // The first click ticks the field and makes it current; the second click unticks it but leaves
  // it current.
  QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(level).center());
  EXPECT_EQ(fields->currentRow(), 32);
  EXPECT_EQ(tickedItems("List2"), (QStringList{"classe", "niveau"}));
  QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(level).center());
  EXPECT_EQ(tickedItems("List2"), QStringList{"classe"});
  // Only the current item counts, whatever is ticked.
  child<QLineEdit>("critere")->setText(QStringLiteral("CM2"));
  // niveau is still current though unticked, and the condition is built from it rather than from
  // the ticked classe.
  click("recherche");
  EXPECT_EQ(editor().whereClause(), QStringLiteral("[niveau]='CM2'"));
}

// The keyboard focus reaching a list (by Tab) chooses no item; a key press in the list does.
TEST_F(ListEditorTest, FocusByTabChoosesNoItemAndAKeyDoes) {
  openLisebel();
  click("filtrer");
  // ET shows List5 and List6, the second condition's lists, so they can take focus.
  click("ET");
  main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
  for (const char* name : {"List1", "List2", "List3", "List5", "List6"}) {
    SCOPED_TRACE(name);
    QListWidget* l = list(name);
    ASSERT_GT(l->count(), 0);
    // TabFocusReason acts as if Tab reached the list, and the list must not then make any row
    // current.
    l->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), l);
    EXPECT_EQ(l->currentItem(), nullptr);
    QTest::keyClick(l, Qt::Key_Down);
    EXPECT_NE(l->currentItem(), nullptr);
    // Cleared again so that each list, and the part below, starts with no current item.
    l->setCurrentItem(nullptr);
  }
  // With no field chosen there is no condition: the search changes nothing.
  list("List2")->setFocus(Qt::TabFocusReason);
  // List2 has focus but no current row, so an operator and a value alone give no condition.
  list("List3")->setCurrentRow(0);
  child<QLineEdit>("critere")->setText(QStringLiteral("x"));
  click("recherche");
  EXPECT_TRUE(editor().whereClause().isEmpty());
}

TEST_F(ListEditorTest, AnnulerLeavesAnEmptyListEvenAfterAnotherBase) {
  openLisebel();
  ASSERT_GT(shared_.rowCount, 0);
  // Switching to Orvaline drops the Lisebel rows at once and shows the gate.
  menu("mnuorvaline");
  EXPECT_TRUE(visible("mdpasse"));
  EXPECT_EQ(shared_.rowCount, 0);
  // Cancelling the gate hides the gate, shows no list and leaves no records read, even though
  // another base was loaded before.
  click("annuler");
  EXPECT_FALSE(visible("mdpasse"));
  EXPECT_FALSE(visible("Frame1"));
  EXPECT_EQ(shared_.rowCount, 0);
  EXPECT_EQ(editor().rowsRead(), 0);
}

TEST_F(ListEditorTest, LisebelLoadsEveryRecordAsTextWithNullAsOneSpace) {
  openLisebel();
  EXPECT_TRUE(visible("Frame1"));
  EXPECT_FALSE(visible("mdpasse"));
  const auto titles = exportTable(lisebel(), "lisebel");
  // An ASSERT is used because the loop below indexes the exported records by row.
  ASSERT_EQ(shared_.rowCount, static_cast<int>(titles.size()));
  // 15 as the last index gives 16 fields in each field list; List3 and List6 hold the 5 operators.
  EXPECT_EQ(shared_.activeBase.lastFieldIndex, 15);
  EXPECT_EQ(list("List1")->count(), 16);
  EXPECT_EQ(list("List2")->count(), 16);
  EXPECT_EQ(list("List5")->count(), 16);
  EXPECT_EQ(list("List4")->count(), 16);
  EXPECT_EQ(list("List3")->count(), 5);
  EXPECT_EQ(list("List6")->count(), 5);
  EXPECT_EQ(shared_.fieldNames[1], QStringLiteral("titre"));
  int nulls = 0;
  for (int r = 0; r < shared_.rowCount; ++r) {
    for (int f = 0; f <= 15; ++f) {
      const QString& cell = shared_.dataGrid.at(r, f);
      // mdb-export writes a Null and a zero-length text alike; a Null is held as one space.
      if (titles[r][f].isEmpty()) {
        // Either form is accepted where the export shows nothing, but every cell the export fills
        // must load non-empty.
        EXPECT_TRUE(cell == QStringLiteral(" ") || cell.isEmpty()) << r << "," << f;
        // Counts the one-space cells to show that the Null path ran at least once.
        nulls += cell == QStringLiteral(" ");
      } else {
        EXPECT_FALSE(cell.isEmpty()) << r << "," << f;
      }
    }
    // Field 1, titre, must load exactly as it was exported.
    EXPECT_EQ(shared_.dataGrid.at(r, 1), titles[r][1]);
  }
  EXPECT_GT(nulls, 0) << "the sample should hold Null values";
  // The Lisebel base is not guarded and its filter is not preset.
  EXPECT_TRUE(tickedItems("List2").isEmpty());
  EXPECT_TRUE(ui_.messages.size() <= 1u);  // only the start-up gate's base was asked for
}

TEST_F(ListEditorTest, ReloadingKeepsOneCopyOfEachListItem) {
  openLisebel();
  // Two reloads in a row: each one must empty the lists before refilling them, or the counts would
  // reach 32.
  click("initialiser");
  click("initialiser");
  for (const char* name : {"List1", "List2", "List4", "List5"}) EXPECT_EQ(list(name)->count(), 16) << name;
  EXPECT_EQ(list("List3")->count(), 5);
  EXPECT_EQ(list("List6")->count(), 5);
}

TEST_F(ListEditorTest, FieldButtonsTickAllKeepTheFirstAndInitialise) {
  openLisebel();
  // After tous, aucun keeps only item 0 when it is ticked. With item 0 unticked and item 5 ticked,
  // aucun leaves nothing ticked.
  click("tous");
  EXPECT_EQ(tickedItems("List1").size(), 16);
  click("aucun");
  EXPECT_EQ(tickedItems("List1"), QStringList{shared_.fieldNames[0]});
  editor::setTicked(list("List1"), 0, false);
  editor::setTicked(list("List1"), 5, true);
  click("aucun");
  EXPECT_TRUE(tickedItems("List1").isEmpty());  // item 0 was not ticked: nothing stays
  child<QLineEdit>("critere")->setText(QStringLiteral("x"));
  // initialiser reloads the base and ticks fields 0 and 1 again.
  click("initialiser");
  EXPECT_EQ(tickedItems("List1"), (QStringList{shared_.fieldNames[0], shared_.fieldNames[1]}));
  EXPECT_EQ(text("critere"), QStringLiteral("x"));  // the load does not touch a Lisebel criterion
}

TEST_F(ListEditorTest, MissingOrvalineFolderShowsThe3044Message) {
  // A prefix path that does not exist, so the ORVALINE folder cannot be found.
  qputenv("WINEPREFIX", QByteArray::fromStdString((prefix_->root() / "nowhere").string()));
  main();
  EXPECT_EQ(ui_.messageTexts(), QStringList{kNoFolder});
  // Neither the gate nor the list is shown: no password is asked for a base that cannot be found.
  EXPECT_FALSE(visible("mdpasse"));
  EXPECT_FALSE(visible("Frame1"));
  EXPECT_EQ(shared_.rowCount, 0);
}

TEST_F(ListEditorTest, EmptyTableShowsThe3021MessageAndTheFieldList) {
  testsupport::TempDir dir;
  const fs::path base = dir.copy(prefix_->drive() / "MODELES" / "base10.mdb");
  // Hands over a copy of the model base, whose table1 is empty; lastFieldIndex 9 gives ten fields.
  // rowCount is set to 7 to show that the load resets it to 0.
  shared_.handOverPath = QString::fromStdString(base.string());
  shared_.activeBase.tableName = QStringLiteral("table1");
  shared_.activeBase.lastFieldIndex = 9;
  shared_.rowCount = 7;  // a previous list
  main();
  EXPECT_EQ(ui_.messageTexts(), QStringList{kNoRecord});
  EXPECT_TRUE(visible("Frame1"));
  EXPECT_EQ(list("List1")->count(), 10);
  EXPECT_EQ(shared_.rowCount, 0);
  click("voir_liste");
  auto* grid = child<editor::FlexGrid>("tableau2");
  EXPECT_EQ(grid->Rows(), 2);  // header and one empty row
  EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("champ1"));
  // With 0 records the wording is "fiche", singular.
  EXPECT_EQ(text("résultat"), QStringLiteral(" réponse à votre recherche: 0 fiche"));
}

// A load that fails is reported in the words every window uses for that error number.
TEST_F(ListEditorTest, FailedLoadIsReportedInTheWordingSharedByTheWindows) {
  testsupport::TempDir dir;
  const fs::path junk = dir.path() / "texte.mdb";
  // A text file with an mdb name, so opening it fails on its format rather than on a missing file.
  std::ofstream(junk) << "nom;prénom\r\nDupont;Jean\r\n";
  const fs::path base = dir.copy(prefix_->drive() / "MODELES" / "base10.mdb");
  const struct {
    fs::path base;
    const char* table;
    const char* reason;
  } cases[] = {
      {dir.path() / "absente.mdb", "table1", "le fichier est introuvable (erreur 3024)"},
      {junk, "table1", "le fichier n'est pas une base Access (erreur 3343)"},
      {base, "autre", "la table attendue n'existe pas dans cette base (erreur 3078)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base.string());
    // Each case starts from an unloaded main window, so main() builds a new one that reads the
    // handed-over base.
    app::windows().unloadAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui_.messages.clear();
    shared_.handOverPath = QString::fromStdString(c.base.string());
    shared_.activeBase.tableName = QString::fromLatin1(c.table);
    shared_.activeBase.lastFieldIndex = 9;
    main();
    // The shared sentence names the table and the path as they were handed over, followed by a
    // reason that carries the error number.
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("La table « %1 » de la base « %2 » n'a pas pu être lue : %3.")
                                                  .arg(QString::fromLatin1(c.table), shared_.handOverPath,
                                                       QString::fromUtf8(c.reason))});
  }
}

TEST_F(ListEditorTest, HandOverOfAnOrvalineBaseInAnyCaseAndFolderOpensTheGate) {
  testsupport::TempDir dir;
  // A lower-case file name in another folder still leads to the gate.
  const fs::path base = dir.path() / "Copie" / "orvaline.mdb";
  fs::create_directories(base.parent_path());
  fs::copy_file(orvaline(), base);
  shared_.handOverPath = QString::fromStdString(base.string());
  shared_.activeBase.tableName = QStringLiteral("enfants");
  shared_.activeBase.lastFieldIndex = 38;
  main();
  EXPECT_TRUE(visible("mdpasse"));
  EXPECT_FALSE(visible("Frame1"));
  // An upper-case password is accepted.
  typePassword(QStringLiteral("ORVALINE"));
  EXPECT_TRUE(visible("Frame1"));
  // The class preset applies to the copy as well.
  EXPECT_EQ(list("List2")->currentRow(), 31);
  EXPECT_GT(shared_.rowCount, 0);
}

TEST_F(ListEditorTest, SearchOnThePresetClassSortsByTheOrderField) {
  openOrvaline();
  const auto pupils = exportTable(orvaline(), "enfants");
  int inClass = 0;
  // Counts the pupils whose class field, column 31, is exactly 01.
  for (const auto& p : pupils) inClass += p[31] == QStringLiteral("01");
  click("filtrer");
  EXPECT_TRUE(visible("filtre"));
  click("recherche");
  // The two spaces after '*' are part of the built statement and are compared as they are.
  EXPECT_EQ(editor().lastStatement(),
            QStringLiteral("SELECT *  FROM [enfants] WHERE [classe]='01' ORDER BY [nomenfants]"));
  ASSERT_EQ(shared_.rowCount, inClass);
  for (int r = 0; r < shared_.rowCount; ++r) {
    EXPECT_EQ(shared_.dataGrid.at(r, 31), QStringLiteral("01"));
    if (r == 0) continue;
    // Compared with locale rules, so each family name must not sort after the one that follows it.
    EXPECT_LE(QString::localeAwareCompare(shared_.dataGrid.at(r - 1, 0), shared_.dataGrid.at(r, 0)), 0);
  }
  EXPECT_EQ(text("résultat"), QStringLiteral(" réponse à votre recherche: %1 fiches").arg(inClass));
}

TEST_F(ListEditorTest, SearchOnLevelContainsDatesAndApostrophes) {
  openOrvaline();
  const auto pupils = exportTable(orvaline(), "enfants");
  auto count = [&](auto predicate) {
    int n = 0;
    for (const auto& p : pupils) n += predicate(p);
    return n;
  };
  search(32, QStringLiteral("="), QStringLiteral("CM2"));
  EXPECT_EQ(editor().whereClause(), QStringLiteral("[niveau]='CM2'"));
  EXPECT_EQ(shared_.rowCount, count([](const QStringList& p) { return p[32] == QStringLiteral("CM2"); }));

  search(32, QStringLiteral("contient"), QStringLiteral("cm"));
  // contient becomes like, with '*' on both sides of the value. The count checks levels starting
  // with CM, so the lower-case 'cm' must also find 'CM2'.
  EXPECT_EQ(editor().whereClause(), QStringLiteral("[niveau] like '*cm*'"));
  EXPECT_EQ(shared_.rowCount, count([](const QStringList& p) { return p[32].startsWith(QStringLiteral("CM")); }));

  search(4, QStringLiteral(">"), QStringLiteral("01/01/2020"));
  // The date is wrapped in CVDATE, with a space inside the quotes before it and a space after the
  // closing parenthesis, and is compared exactly.
  EXPECT_EQ(editor().whereClause(), QStringLiteral("[datenaissance]>CVDATE(' 01/01/2020') "));
  const int born = count([](const QStringList& p) {
    // mdb-export writes dates month first, with two-digit years.
    QDate d = QDate::fromString(p[4].left(8), QStringLiteral("MM/dd/yy"));
    // QDate reads two-digit years as 19xx, so a year of 05 gives 1905, which is moved to 2005; 49
    // gives 1949, which becomes 2049.
    if (d.year() < 1950) d = d.addYears(100);
    return d > QDate(2020, 1, 1);
  });
  ASSERT_GT(born, 0);
  EXPECT_EQ(shared_.rowCount, born);

  // A family name with an apostrophe is a value like any other.
  int withApostrophe = -1;
  // Finds the first pupil whose family name has an apostrophe; the index stays -1 if there is
  // none, which the ASSERT rejects.
  for (size_t i = 0; i < pupils.size() && withApostrophe < 0; ++i)
    if (pupils[i][0].contains('\'')) withApostrophe = static_cast<int>(i);
  ASSERT_GE(withApostrophe, 0);
  const QString name = pupils[static_cast<size_t>(withApostrophe)][0];
  search(0, QStringLiteral("="), name);
  EXPECT_EQ(shared_.rowCount, count([&](const QStringList& p) { return p[0] == name; }));
  // The value reached the base with its apostrophe intact, and no error message was shown.
  EXPECT_EQ(shared_.dataGrid.at(0, 0), name);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ListEditorTest, EtAndOuJoinTheSecondConditionEvenWhenHidden) {
  openOrvaline();
  const auto pupils = exportTable(orvaline(), "enfants");
  click("filtrer");
  child<QRadioButton>("ET")->click();
  EXPECT_TRUE(visible("List5"));
  EXPECT_TRUE(visible("critere2"));
  // Row 6 is sexe, and row 0 of List6 is the '=' operator.
  list("List5")->setCurrentRow(6);
  list("List6")->setCurrentRow(0);
  child<QLineEdit>("critere2")->setText(QStringLiteral("F"));
  // Hiding the filter frame keeps the second condition, and recherche still joins it.
  click("masquer_filtre");
  EXPECT_FALSE(visible("filtre"));
  EXPECT_FALSE(visible("List5"));
  click("recherche");
  EXPECT_EQ(editor().whereClause(), QStringLiteral("[classe]='01' AND [sexe]='F'"));
  int both = 0, either = 0;
  for (const auto& p : pupils) {
    // The AND and OR counts are taken from the exported records.
    both += p[31] == QStringLiteral("01") && p[6] == QStringLiteral("F");
    either += p[31] == QStringLiteral("01") || p[6] == QStringLiteral("F");
  }
  EXPECT_EQ(shared_.rowCount, both);
  child<QRadioButton>("OU")->click();
  click("recherche");
  EXPECT_EQ(editor().whereClause(), QStringLiteral("[classe]='01' OR [sexe]='F'"));
  EXPECT_EQ(shared_.rowCount, either);
}

TEST_F(ListEditorTest, SearchWithoutMatchEmptiesTheList) {
  openOrvaline();
  // A first search fills the list, so the empty result below is a real change.
  click("recherche");
  ASSERT_GT(shared_.rowCount, 0);
  // No level equals ZZZ.
  search(32, QStringLiteral("="), QStringLiteral("ZZZ"));
  EXPECT_EQ(shared_.rowCount, 0);
  EXPECT_EQ(editor().rowsRead(), 0);
  EXPECT_EQ(text("résultat"), QStringLiteral(" réponse à votre recherche: 0 fiche"));
  // Even with no match the grid has two rows, the header and one blank row.
  EXPECT_EQ(child<editor::FlexGrid>("tableau2")->Rows(), 2);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ListEditorTest, ListViewShowsTheTickedFieldsAndRecordsTheChoice) {
  openLisebel();
  // With field 0 unticked and fields 1 and 3 ticked, the grid has two columns.
  editor::setTicked(list("List1"), 0, false);
  editor::setTicked(list("List1"), 1, true);
  editor::setTicked(list("List1"), 3, true);
  click("voir_liste");
  auto* grid = child<editor::FlexGrid>("tableau2");
  const int rows = shared_.rowCount;
  // The header row plus one trailing empty row: with 10 records the grid has 12 rows.
  EXPECT_EQ(grid->Rows(), rows + 2);
  EXPECT_EQ(grid->Cols(), 2);
  EXPECT_EQ(grid->cellText(0, 0), shared_.fieldNames[1]);
  EXPECT_EQ(grid->cellText(0, 1), shared_.fieldNames[3]);
  // Grid row r holds record r - 1, so the last record appears at grid row rows.
  EXPECT_EQ(grid->cellText(rows, 0), shared_.dataGrid.at(rows - 1, 1));
  EXPECT_EQ(grid->cellText(1, 1), shared_.dataGrid.at(0, 3));
  EXPECT_TRUE(grid->cellText(rows + 1, 0).isEmpty());
  EXPECT_EQ(text("résultat"), QStringLiteral(" réponse à votre recherche: %1 fiches").arg(rows));
  // Only the fields shown in the grid are marked -1.
  for (int f = 0; f <= 15; ++f) EXPECT_EQ(shared_.fieldChosen[f], (f == 1 || f == 3) ? -1 : 0) << f;
  // The grid's own members reach the same cells.
  grid->setRow(1);
  grid->setCol(0);
  EXPECT_EQ(grid->Text(), shared_.dataGrid.at(0, 1));

  // No field ticked: the grid keeps its columns, every cell empty, nothing chosen.
  for (int f = 0; f <= 15; ++f) editor::setTicked(list("List1"), f, false);
  // With nothing ticked, the earlier column count is kept and the cells are blank.
  click("voir_liste");
  EXPECT_EQ(grid->Cols(), 2);
  EXPECT_TRUE(grid->cellText(0, 0).isEmpty());
  for (int f = 0; f <= 15; ++f) EXPECT_EQ(shared_.fieldChosen[f], 0);
}

TEST_F(ListEditorTest, ListFileIsWindows1252WithCrLfAndTheExtensionRules) {
  openOrvaline();
  // A family name with accented letters, so the file's encoding can be seen in its bytes.
  search(0, QStringLiteral("="), QStringLiteral("Côté"));
  ASSERT_GT(shared_.rowCount, 0);
  testsupport::TempDir dir;
  const QString chosen = QString::fromStdString((dir.path() / "liste.csv").string());
  ui_.fileAnswers = {chosen};
  // ext_csv adds .csv to the name chosen in the dialog.
  child<QCheckBox>("ext_csv")->setChecked(true);
  click("enregistrer");
  ASSERT_EQ(ui_.dialogs.size(), 1u);
  EXPECT_TRUE(ui_.dialogs[0].saving);
  QFile file(chosen + QStringLiteral(".csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The header line and each record end with ';' then CRLF; values are joined by " ; " and encoded
  // as Windows-1252, so each accented letter takes a single byte.
  QByteArray expected = "nomenfants;prenom;\r\n";
  for (int r = 0; r < shared_.rowCount; ++r)
    expected += "C\xF4t\xE9 ; " + editor::toWindows1252(shared_.dataGrid.at(r, 1)) + " ; \r\n";
  EXPECT_EQ(bytes, expected);

  // Both boxes: .rtf; neither: the name as typed; cancel: nothing.
  child<QCheckBox>("ext_rtf")->setChecked(true);
  const QString other = QString::fromStdString((dir.path() / "autre").string());
  // Three queued answers for the three saves below; std::nullopt answers the last dialog as a
  // cancel.
  ui_.fileAnswers = {other, other, std::nullopt};
  click("enregistrer");
  // With both boxes ticked, the name gets .rtf rather than .csv.
  EXPECT_TRUE(QFile::exists(other + QStringLiteral(".rtf")));
  child<QCheckBox>("ext_csv")->setChecked(false);
  child<QCheckBox>("ext_rtf")->setChecked(false);
  click("enregistrer");
  EXPECT_TRUE(QFile::exists(other));
  click("enregistrer");
  // Three files: liste.csv, autre.rtf and autre; the cancelled save wrote nothing.
  EXPECT_EQ(QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files).size(), 3);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ListEditorTest, ListFileThatCannotBeWrittenIsReported) {
  openLisebel();
  testsupport::TempDir dir;
  ui_.messages.clear();
  // The folder named absent does not exist, so the write fails.
  ui_.fileAnswers = {QString::fromStdString((dir.path() / "absent" / "liste").string())};
  click("enregistrer");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_THAT(ui_.messages[0].text.toStdString(), ::testing::HasSubstr("n'a pas pu être enregistré"));
  // The failure is reported with the critical icon.
  EXPECT_EQ(ui_.messages[0].icon, platform::Icon::Critical);
}

// Started from the program's folder (the Start menu, an unpacked zip), the list is proposed in
// Documents; a name chosen among the program's files is refused with the reason, nothing written.
TEST_F(ListEditorTest, ListFileStartsInDocumentsAndNeverGoesIntoTheProgramsFolder) {
  openLisebel();
  testsupport::TempDir dir;
  const fs::path program = dir.path() / "Program Files" / "Quillon";
  const fs::path documents = dir.path() / "Documents";
  fs::create_directories(program);
  fs::create_directories(documents);
  // The current folder is saved so it can be put back after the save.
  const QString previous = QDir::currentPath();
  platform::setProgramFolder(QString::fromStdString(program.string()));
  platform::setDocumentsFolder(QString::fromStdString(documents.string()));
  // The program folder is made the current folder, as when the program is started from its own
  // folder.
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(program.string())));
  ui_.messages.clear();
  ui_.fileAnswers = {QString::fromStdString((program / "liste").string())};
  click("enregistrer");
  // Restored before the assertions, so a failing ASSERT does not leave the process in the
  // temporary folder or with the overrides set.
  QDir::setCurrent(previous);
  platform::setProgramFolder({});
  platform::setDocumentsFolder({});

  ASSERT_EQ(ui_.dialogs.size(), 1u);
  // The dialog opens in Documents, not in the current folder.
  EXPECT_EQ(ui_.dialogs[0].request.initialFolder, QString::fromStdString(documents.string()));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_THAT(ui_.messages[0].text.toStdString(), ::testing::HasSubstr(platform::programFolderReason().toStdString()));
  // Nothing was written in the program folder.
  EXPECT_TRUE(fs::is_empty(program));
}

TEST_F(ListEditorTest, CopierPutsTheListOnTheClipboardAndOpensThePasteWindow) {
  openOrvaline();
  search(0, QStringLiteral("="), QStringLiteral("Côté"));
  ASSERT_GT(shared_.rowCount, 0);
  click("copier");
  // The clipboard text is tab-separated, with a trailing tab and CRLF on each line, and holds the
  // accented text as it is, unlike the file.
  QString expected = QStringLiteral("nomenfants\tprenom\t\r\n");
  for (int r = 0; r < shared_.rowCount; ++r) expected += QStringLiteral("Côté\t") + shared_.dataGrid.at(r, 1) + "\t\r\n";
  EXPECT_EQ(ui_.clipboard, expected);
  // The clipboard is cleared once before it is filled.
  EXPECT_EQ(ui_.clipboardClears, 1);
  editor::coller* paste = app::windows().get<editor::coller>();
  ASSERT_NE(paste, nullptr);
  EXPECT_TRUE(paste->isVisible());
  EXPECT_TRUE(main().isVisible());
  click("copier");
  EXPECT_EQ(ui_.clipboard, expected);  // the same text twice
}

TEST_F(ListEditorTest, HiddenMainWindowComesBackAsItWasAndAnUnloadedOneOpensTheHandOverBase) {
  openLisebel();
  // Ticking item 4 adds to fields 0 and 1, which are already ticked, for three fields in all.
  editor::setTicked(list("List1"), 4, true);
  click("voir_liste");
  app::extrac* before = &main();
  const QString result = text("résultat");
  // Hiding keeps the same instance, with its grid, result text and ticks.
  app::windows().hide<app::extrac>();
  EXPECT_FALSE(before->isVisible());
  app::windows().show<app::extrac>();
  EXPECT_EQ(&main(), before);
  EXPECT_EQ(text("résultat"), result);
  EXPECT_EQ(tickedItems("List1").size(), 3);

  // Unloaded with a base handed over: a new instance loads it, without the gate.
  shared_.handOverPath = QString::fromStdString(lisebel().string());
  shared_.activeBase.tableName = QStringLiteral("lisebel");
  // Index 3 gives four fields in List1, so the load follows the handed-over index rather than the
  // base's 16 fields.
  shared_.activeBase.lastFieldIndex = 3;
  app::windows().unload<app::extrac>();
  // Running deferred deletions destroys the unloaded window, so main() creates a new instance.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(&main(), before);
  EXPECT_TRUE(visible("Frame1"));
  EXPECT_FALSE(visible("mdpasse"));
  EXPECT_EQ(list("List1")->count(), 4);
  // A new instance starts with an empty result line.
  EXPECT_TRUE(text("résultat").isEmpty());
  EXPECT_EQ(shared_.activeBase.basePath, shared_.handOverPath);
}

}  // namespace
