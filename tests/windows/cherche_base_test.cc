// The base browser over the Access-made reference bases, compared with mdbtools' reading of
// them, and its hand-over to a fresh main window.
#include "editor/cherche_base.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <sstream>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "editor/mod_nom_base.h"
#include "jet/write/create.h"
#include "platform/keyboard.h"
#include "platform/program_folder.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"
#include "support/window_fixture.h"

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;
using ::testing::UnorderedElementsAreArray;

namespace {

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

QStringList items(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// mdbtools' lines, as the independent reading of a base.
QStringList lines(const std::string& command) {
  testsupport::CommandResult r = testsupport::run(command);
  EXPECT_EQ(r.status, 0) << command << "\n" << r.err;
  return QString::fromStdString(r.out).split(u'\n', Qt::SkipEmptyParts);
}
QStringList mdbTables(const fs::path& base, bool system) {
  return lines(testsupport::mdbTool("mdb-tables") + " -1 " + std::string(system ? "-S " : "") +
               testsupport::shellQuote(base.string()));
}
QStringList mdbColumns(const fs::path& base, const std::string& table) {
  QStringList rows =
      lines(testsupport::mdbTool("mdb-export") + " " + testsupport::shellQuote(base.string()) + " " + table);
  return rows.isEmpty() ? QStringList() : rows.front().split(u',');
}
int mdbRowCount(const fs::path& base, const std::string& table) {
  // Dates and texts of these tables hold no line break, so one record is one line.
  return static_cast<int>(
             lines(testsupport::mdbTool("mdb-export") + " " + testsupport::shellQuote(base.string()) + " " + table)
                 .size()) -
         1;
}

class ChercheBaseTest : public testsupport::WindowFixture {
 protected:
  // The window as it is; shown first when not loaded yet.
  editor::cherche_base& browser() {
    if (editor::cherche_base* w = app::windows().get<editor::cherche_base>()) return *w;
    return app::windows().show<editor::cherche_base>();
  }
  template <class W>
  W* child(const char* name) {
    return browser().findChild<W*>(QString::fromLatin1(name));
  }
  // Near the left edge, where a stretched check box still answers clicks.
  void click(const char* name) {
    QAbstractButton* b = child<QAbstractButton>(name);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
  }
  // Chooses `path` through cmdBase's dialog.
  void chooseBase(const fs::path& path) {
    ui_.fileAnswers.push_back(q(path));
    click("cmdBase");
  }
  void clickTable(const QString& name) {
    QListWidget* list = child<QListWidget>("lstTables");
    QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
  }
};

TEST_F(ChercheBaseTest, ControlsCarryTheirCaptions) {
  EXPECT_EQ(browser().windowTitle(), QStringLiteral("Recherche d'une base"));
  const std::pair<const char*, const char*> captions[] = {
      {"cmdBase", "Rechercher la Base..."},
      {"chkSys", "Tables système"},
      {"Command1", "Afficher la table dans le  Quillon"},
  };
  for (const auto& [name, caption] : captions) {
    QAbstractButton* b = child<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(platform::shownCaption(b->text()), QString::fromUtf8(caption)) << name;
    EXPECT_GE(b->width(), b->sizeHint().width()) << name << " clipped";
  }
  const std::pair<const char*, const char*> labels[] = {
      {"Label4", "Sélectionner une des tables de la base "},
      {"Label1", "Tables :"},
      {"Label2", "Champs :"},
      {"Label3", "Index :"},
  };
  for (const auto& [name, caption] : labels) {
    QLabel* l = child<QLabel>(name);
    ASSERT_NE(l, nullptr) << name;
    EXPECT_EQ(l->text(), QString::fromUtf8(caption)) << name;
  }
  for (const char* list : {"lstTables", "lstFields", "lstIndexes"}) EXPECT_NE(child<QListWidget>(list), nullptr);
  EXPECT_NE(child<QLineEdit>("Text1"), nullptr);
  EXPECT_FALSE(browser().windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

// The caption names the base as the user knows it, as its path box does: by its drive letter.
TEST_F(ChercheBaseTest, TheCaptionNamesTheBaseAsTheUserKnowsIt) {
  ui_.driveList = {{"c:", q(tmp_.path())}};
  chooseBase(tmp_.copy(testsupport::corpusFile("jet4/testV2000.mdb")));
  EXPECT_EQ(browser().windowTitle(), QStringLiteral("c:\\testV2000.mdb"));
  EXPECT_EQ(child<QLineEdit>("Text1")->text(), browser().windowTitle());
}

TEST_F(ChercheBaseTest, ListsTablesWithSystemTablesOnlyWhenTicked) {
  for (const char* name : {"jet3/testV1997.mdb", "jet4/testV2000.mdb", "jet3/indexTestV1997.mdb"}) {
    SCOPED_TRACE(name);
    const fs::path base = tmp_.copy(testsupport::corpusFile(name));
    ui_.dialogs.clear();
    child<QCheckBox>("chkSys")->setChecked(false);
    chooseBase(base);

    ASSERT_EQ(ui_.dialogs.size(), 1u);
    const platform::FileDialogRequest& r = ui_.dialogs[0].request;
    EXPECT_FALSE(ui_.dialogs[0].saving);
    EXPECT_EQ(r.flags, 4100);
    EXPECT_EQ(r.filter, QStringLiteral("Bases Access|*.mdb;*.accdb|Tous les fichiers|*.*"));
    EXPECT_EQ(r.defaultExtension, QStringLiteral(".mdb"));
    EXPECT_EQ(r.initialFolder, platform::workFolder());

    EXPECT_EQ(app::shared().handOverPath, q(base));
    EXPECT_EQ(browser().windowTitle(), q(base));
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), q(base));
    EXPECT_THAT(items(child<QListWidget>("lstTables")), UnorderedElementsAreArray(mdbTables(base, false)));

    click("chkSys");
    QStringList all = items(child<QListWidget>("lstTables"));
    EXPECT_THAT(all, IsSupersetOf(mdbTables(base, true)));
    EXPECT_THAT(all, Contains(QStringLiteral("MSysObjects")));
    click("chkSys");
    EXPECT_THAT(items(child<QListWidget>("lstTables")), UnorderedElementsAreArray(mdbTables(base, false)));
  }
}

TEST_F(ChercheBaseTest, ChoosingATableListsItsFieldsAndIndexes) {
  const fs::path base = tmp_.copy(testsupport::corpusFile("jet3/indexTestV1997.mdb"));
  app::shared().activeBase.sortField = QStringLiteral("nom");
  chooseBase(base);
  clickTable(QStringLiteral("Table1"));
  EXPECT_THAT(items(child<QListWidget>("lstFields")), ElementsAreArray(mdbColumns(base, "Table1")));
  // The plain and primary indexes, and one per relationship whose foreign side is Table1
  // (named as MSysRelationships names them).
  EXPECT_THAT(items(child<QListWidget>("lstIndexes")),
              IsSupersetOf({QStringLiteral("id"), QStringLiteral("PrimaryKey"), QStringLiteral("Table2Table1"),
                            QStringLiteral("Table3Table1")}));
  EXPECT_EQ(app::shared().activeBase.tableName, QStringLiteral("Table1"));
  EXPECT_EQ(app::shared().activeBase.lastFieldIndex, 4);
  EXPECT_EQ(app::shared().activeBase.sortField, QStringLiteral("nom"));  // not the browser's to set

  // Another table replaces the lists; a system table can be chosen too.
  clickTable(QStringLiteral("Table2"));
  EXPECT_THAT(items(child<QListWidget>("lstFields")), ElementsAre(QStringLiteral("id"), QStringLiteral("data")));
  EXPECT_EQ(app::shared().activeBase.lastFieldIndex, 1);
  click("chkSys");
  clickTable(QStringLiteral("MSysObjects"));
  EXPECT_THAT(items(child<QListWidget>("lstFields")), ElementsAreArray(mdbColumns(base, "MSysObjects")));
  EXPECT_THAT(items(child<QListWidget>("lstIndexes")), Contains(QStringLiteral("ParentIdName")));
  EXPECT_EQ(app::shared().activeBase.tableName, QStringLiteral("MSysObjects"));
}

TEST_F(ChercheBaseTest, HandsTheChosenTableOverToAFreshMainWindow) {
  const fs::path base = tmp_.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  // Reached as the user reaches it: the menu item unloads the main window first.
  app::windows().show<app::extrac>();
  QAction* item = app::windows().get<app::extrac>()->findChild<QAction*>(QStringLiteral("mnuautrebase"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(app::windows().get<app::extrac>(), nullptr);
  ASSERT_NE(app::windows().get<editor::cherche_base>(), nullptr);
  EXPECT_TRUE(browser().isVisible());

  chooseBase(base);
  clickTable(QStringLiteral("Table1"));
  ui_.messages.clear();
  click("Command1");

  EXPECT_FALSE(browser().isVisible());  // hidden, not unloaded: shown again it keeps its lists
  EXPECT_THAT(items(child<QListWidget>("lstFields")), Contains(QStringLiteral("I")));
  app::extrac* main = app::windows().get<app::extrac>();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->isVisible());
  const app::SharedState& s = app::shared();
  EXPECT_EQ(s.handOverPath, q(base));
  EXPECT_EQ(s.activeBase.basePath, q(base));
  EXPECT_EQ(s.activeBase.tableName, QStringLiteral("Table1"));
  EXPECT_EQ(s.activeBase.lastFieldIndex, 8);
  EXPECT_EQ(s.rowCount, mdbRowCount(base, "Table1"));
  QStringList names;
  for (int f = 0; f <= s.activeBase.lastFieldIndex; ++f) names << s.fieldNames[f];
  EXPECT_THAT(names, ElementsAreArray(mdbColumns(base, "Table1")));
  EXPECT_THAT(ui_.messageTexts(), IsEmpty());
}

// An Orvaline base on the school's server, chosen by its share's name: opened, shown as it was
// typed, and named by the password gate of the main window it is handed to.
TEST_F(ChercheBaseTest, AnOrvalineBaseOnAShareOpensUnderItsSharesName) {
  const fs::path share = tmp_.path() / "serveur";
  ASSERT_EQ(testsupport::writeSamples(share).status, 0);
  const fs::path prefix = tmp_.path() / "prefixe";
  fs::create_directories(prefix / "dosdevices" / "unc" / "ecole");
  fs::create_directory_symlink(share, prefix / "dosdevices" / "unc" / "ecole" / "partage");
  qputenv("WINEPREFIX", QByteArray::fromStdString(prefix.string()));
  const QString typed = QStringLiteral("\\\\ecole\\partage\\ORVALINE\\ORVALINE.MDB");

  ui_.fileAnswers.push_back(typed);
  click("cmdBase");
  EXPECT_EQ(child<QLineEdit>("Text1")->text(), typed);
  EXPECT_THAT(items(child<QListWidget>("lstTables")), IsSupersetOf({QStringLiteral("enfants"), QStringLiteral("passe")}));
  clickTable(QStringLiteral("enfants"));
  click("Command1");

  app::extrac* main = app::windows().get<app::extrac>();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->findChild<QWidget*>(QStringLiteral("mdpasse"))->isVisible());
  EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("Label6"))->text(),
            QStringLiteral("Connexion directe   à    %1  Sinon Annuler").arg(typed));
  EXPECT_THAT(ui_.messageTexts(), IsEmpty());
}

// An Access 2007 base (.accdb) is browsed and shown as any other: its multi-value and
// attachment fields as their values, its version history not as a field; the list editor
// filters and shows them.
TEST_F(ChercheBaseTest, AnAccess2007BaseIsBrowsedAndItsTableBecomesAList) {
  const fs::path base = tmp_.copy(testsupport::corpusFile("accdb/complexDataTestV2007.accdb"));
  app::windows().show<app::extrac>();
  app::windows().get<app::extrac>()->findChild<QAction*>(QStringLiteral("mnuautrebase"))->trigger();
  chooseBase(base);
  EXPECT_THAT(items(child<QListWidget>("lstTables")), ElementsAreArray(mdbTables(base, false)));
  clickTable(QStringLiteral("Table1"));
  EXPECT_THAT(items(child<QListWidget>("lstFields")),
              ElementsAre(QStringLiteral("id"), QStringLiteral("memo-data"), QStringLiteral("append-memo-data"),
                          QStringLiteral("multi-value-data"), QStringLiteral("attach-data")));
  ui_.messages.clear();
  click("Command1");
  EXPECT_THAT(ui_.messageTexts(), IsEmpty());
  app::extrac* main = app::windows().get<app::extrac>();
  ASSERT_NE(main, nullptr);
  const app::SharedState& s = app::shared();
  ASSERT_EQ(s.rowCount, 4);
  EXPECT_EQ(s.activeBase.lastFieldIndex, 4);
  EXPECT_EQ(s.dataGrid.at(1, 3), QStringLiteral("value1; value4"));
  EXPECT_EQ(s.dataGrid.at(1, 4), QStringLiteral("test_data.txt; test_data2.txt"));
  EXPECT_EQ(s.dataGrid.at(2, 2), QStringLiteral("row3-memo-again"));

  // A filter on the multi-value field, then the list view.
  auto* fields = main->findChild<QListWidget*>(QStringLiteral("List2"));
  auto* ops = main->findChild<QListWidget*>(QStringLiteral("List3"));
  ASSERT_NE(fields, nullptr);
  fields->setCurrentRow(3);
  const auto contains = ops->findItems(QStringLiteral("contient"), Qt::MatchExactly);
  ASSERT_EQ(contains.size(), 1);
  ops->setCurrentItem(contains.front());
  main->findChild<QLineEdit*>(QStringLiteral("critere"))->setText(QStringLiteral("value2"));
  main->findChild<QPushButton*>(QStringLiteral("recherche"))->click();
  ASSERT_EQ(s.rowCount, 1);
  EXPECT_EQ(s.dataGrid.at(0, 0), QStringLiteral("row3"));
  EXPECT_EQ(s.dataGrid.at(0, 3), QStringLiteral("value1; value2; value3; value4"));
}

TEST_F(ChercheBaseTest, ANewBaseMustHaveOneOfItsTablesChosenBeforeItIsShown) {
  const fs::path first = tmp_.copy(testsupport::corpusFile("jet3/indexTestV1997.mdb"));
  const fs::path second = tmp_.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  chooseBase(first);
  clickTable(QStringLiteral("Table2"));
  // The shared state now names Table2 with 2 fields; testV1997 has a Table2 of other fields.
  chooseBase(second);
  // Tabbing into the list makes an item current without the user picking it.
  QListWidget* tables = child<QListWidget>("lstTables");
  QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(tables, &focusIn);
  EXPECT_EQ(child<QListWidget>("lstFields")->count(), 0);
  click("Command1");
  EXPECT_TRUE(browser().isVisible());
  EXPECT_EQ(app::windows().get<app::extrac>(), nullptr);
  EXPECT_THAT(ui_.messageTexts(),
              ElementsAre(QStringLiteral("Sélectionnez d'abord une des tables de la base, dans la liste « Tables ».")));
  // The close box is a way back as well, and obeys the same rule.
  browser().close();
  EXPECT_NE(app::windows().get<editor::cherche_base>(), nullptr);
  EXPECT_EQ(ui_.messages.size(), 2u);

  // The keys pick a table as the mouse does.
  tables->setCurrentRow(-1);
  QTest::keyClick(tables, Qt::Key_Down);
  QTest::keyClick(tables, Qt::Key_Down);
  ASSERT_EQ(tables->selectedItems().size(), 1);
  EXPECT_EQ(app::shared().activeBase.tableName, tables->selectedItems().front()->text());
  EXPECT_GT(child<QListWidget>("lstFields")->count(), 0);
  clickTable(QStringLiteral("Table2"));
  browser().close();
  EXPECT_NE(app::windows().get<app::extrac>(), nullptr);
  EXPECT_EQ(app::shared().activeBase.basePath, q(second));
  EXPECT_EQ(app::shared().activeBase.lastFieldIndex,
            static_cast<int>(mdbColumns(second, "Table2").size()) - 1);
}

TEST_F(ChercheBaseTest, ShownAgainItHandsOverWhatItLeftWithoutANewChoice) {
  const fs::path base = tmp_.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  chooseBase(base);
  clickTable(QStringLiteral("Table1"));
  click("Command1");
  app::windows().unload<app::extrac>();
  app::windows().show<editor::cherche_base>();  // the menu item again
  EXPECT_EQ(browser().windowTitle(), q(base));
  EXPECT_THAT(items(child<QListWidget>("lstTables")), Contains(QStringLiteral("Table1")));
  click("Command1");
  EXPECT_NE(app::windows().get<app::extrac>(), nullptr);
  EXPECT_EQ(app::shared().activeBase.tableName, QStringLiteral("Table1"));
  EXPECT_EQ(app::shared().activeBase.basePath, q(base));
}

TEST_F(ChercheBaseTest, ACancelledChoiceHandsNothingOver) {
  const fs::path base = tmp_.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  chooseBase(base);
  clickTable(QStringLiteral("Table1"));
  click("cmdBase");  // no answer scripted: cancelled
  EXPECT_EQ(app::shared().handOverPath, QString());
  EXPECT_EQ(browser().windowTitle(), QStringLiteral("Recherche d'une base"));
  for (const char* list : {"lstTables", "lstFields", "lstIndexes"})
    EXPECT_EQ(child<QListWidget>(list)->count(), 0) << list;
  EXPECT_EQ(child<QLineEdit>("Text1")->text(), QString());
  // With nothing handed over, the main window falls back on the Orvaline preset.
  click("Command1");
  ASSERT_NE(app::windows().get<app::extrac>(), nullptr);
  EXPECT_NE(app::shared().activeBase.basePath, q(base));
  EXPECT_EQ(app::shared().activeBase.tableName, QStringLiteral("enfants"));
}

TEST_F(ChercheBaseTest, AFileThatIsNoReadableBaseIsRefusedWithAMessage) {
  const fs::path text = tmp_.path() / "liste.mdb";
  {
    QFile f(q(text));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("nom;prénom\r\nDupont;Jean\r\n");
  }
  const fs::path cut = tmp_.path() / "coupee.mdb";
  {
    QFile whole(q(testsupport::corpusFile("jet3/testV1997.mdb")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile f(q(cut));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(whole.read(3000));
  }
  const fs::path good = tmp_.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  for (const fs::path& bad : {text, cut, tmp_.path() / "absente.mdb"}) {
    SCOPED_TRACE(bad.string());
    chooseBase(good);
    ui_.messages.clear();
    chooseBase(bad);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(ui_.messages[0].text.contains(q(bad)));
    EXPECT_EQ(ui_.messages[0].title, QStringLiteral("Recherche d'une base"));
    EXPECT_EQ(ui_.messages[0].icon, platform::Icon::Exclamation);
    EXPECT_EQ(app::shared().handOverPath, QString());
    EXPECT_EQ(child<QListWidget>("lstTables")->count(), 0);
    EXPECT_EQ(browser().windowTitle(), QStringLiteral("Recherche d'une base"));
  }
  // In the words every window uses for that error number.
  EXPECT_EQ(ui_.messages.back().text,
            QStringLiteral("La base « %1 » n'a pas pu être lue : le fichier est introuvable (erreur 3024).")
                .arg(q(tmp_.path() / "absente.mdb")));
  // Nothing was written to the files refused.
  EXPECT_EQ(fs::file_size(cut), 3000u);
}

// A table wider than the shared records: the browser leaves lastFieldIndex at the last field
// they hold, so that a main window whose load then fails shows a list within them.
TEST_F(ChercheBaseTest, WideTableLeavesTheLastFieldIndexWithinTheCapacity) {
  jet::NewTable table{"large", {}, {}, {}};
  for (int f = 0; f < app::kGridFields + 20; ++f) {
    jet::NewColumn c;
    c.name = "c" + std::to_string(f);
    c.type = jet::ColumnType::Text;
    c.size = 10;
    table.columns.push_back(c);
  }
  const fs::path base = tmp_.path() / "large.mdb";
  jet::createDatabase(base.string(), jet::Version::Jet3, {table});
  app::windows().show<app::extrac>();
  app::windows().unload<app::extrac>();
  chooseBase(base);
  clickTable(QStringLiteral("large"));
  EXPECT_EQ(child<QListWidget>("lstFields")->count(), app::kGridFields + 20);
  EXPECT_EQ(app::shared().activeBase.lastFieldIndex, app::kGridFields - 1);

  // The base is gone before the main window reads it: the load fails, the field frame stays
  // shown with whatever the lists hold, and "Voir la liste" still keeps to the arrays.
  fs::remove(base);
  click("Command1");
  app::extrac* main = app::windows().get<app::extrac>();
  ASSERT_NE(main, nullptr);
  QTest::mouseClick(main->findChild<QPushButton*>(QStringLiteral("voir_liste")), Qt::LeftButton);
  EXPECT_EQ(app::shared().activeBase.lastFieldIndex, app::kGridFields - 1);
}

TEST_F(ChercheBaseTest, SystemTablesBoxBeforeAnyBaseDoesNothing) {
  click("chkSys");
  EXPECT_THAT(ui_.messageTexts(), IsEmpty());
  EXPECT_EQ(child<QListWidget>("lstTables")->count(), 0);
  EXPECT_EQ(child<QLineEdit>("Text1")->text(), QString());
}

}  // namespace

namespace {

TEST(ModNomBase, SavingAsksForANameWithItsOwnFlagsAndCreatesNothing) {
  testsupport::ScriptedServices ui;
  testsupport::TempDir tmp;
  // Started from the program's folder: the dialog opens in Documents, not among the template
  // bases that "Recopier une base access vers Orvaline" would otherwise offer to write into.
  fs::create_directories(tmp.path() / "Quillon");
  fs::create_directories(tmp.path() / "Documents");
  const QString previous = QDir::currentPath();
  platform::setProgramFolder(q(tmp.path() / "Quillon"));
  platform::setDocumentsFolder(q(tmp.path() / "Documents"));
  ASSERT_TRUE(QDir::setCurrent(q(tmp.path() / "Quillon")));
  const QString target = QString::fromStdString((tmp.path() / "copie.mdb").string());
  ui.fileAnswers.push_back(target);
  EXPECT_EQ(ModNomBase::chooseBaseToSave(), target);
  EXPECT_EQ(ModNomBase::chooseBaseToSave(), QString());  // cancelled
  ASSERT_EQ(ui.dialogs.size(), 2u);
  EXPECT_TRUE(ui.dialogs[0].saving);
  EXPECT_EQ(ui.dialogs[0].request.flags, 2054);
  EXPECT_EQ(ui.dialogs[0].request.filter, QStringLiteral("Bases Access|*.mdb;*.accdb|Tous les fichiers|*.*"));
  EXPECT_EQ(ui.dialogs[0].request.defaultExtension, QStringLiteral(".mdb"));
  EXPECT_EQ(ui.dialogs[0].request.initialFolder, q(tmp.path() / "Documents"));
  EXPECT_FALSE(fs::exists(tmp.path() / "copie.mdb"));
  QDir::setCurrent(previous);
  platform::setProgramFolder({});
  platform::setDocumentsFolder({});
}

}  // namespace
