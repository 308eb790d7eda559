// A coding belongs to the records it coded: after a search, a new load or another list, the
// Orvaline export window shows the records now loaded, says that the coding must be run again,
// and the export refuses to write the new pupils with the old pupils' codes. Driven as the
// teacher does, from the main window on the sample base.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <memory>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "baseeleves/export_window.h"
#include "baseeleves/uai.h"
#include "editor/flex_grid.h"
#include "sources/text_list.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

using baseeleves::base_eleve_orvaline;

class StaleCodingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { prefix_ = std::make_unique<testsupport::SamplePrefix>(); }
  static void TearDownTestSuite() { prefix_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(prefix_->ok()) << prefix_->error();
    app::resetShared();
    previousPrefix_ = qgetenv("WINEPREFIX");
    qputenv("WINEPREFIX", QByteArray::fromStdString(prefix_->root().string()));
    ui_.driveList = {{"c:", QString::fromStdString(prefix_->drive().string())}};
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(work_.path().string()));
    baseeleves::setClock([] { return QDate(2026, 10, 5); });
  }
  void TearDown() override {
    app::windows().unloadAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir::setCurrent(previousFolder_);
    qputenv("WINEPREFIX", previousPrefix_);
    baseeleves::setClock({});
  }

  app::extrac& main() { return app::windows().show<app::extrac>(); }
  template <class W>
  W* child(const char* name) {
    return main().findChild<W*>(QString::fromUtf8(name));
  }
  // The Orvaline pupils, all of them, as the password opens them.
  void openOrvaline() {
    QLineEdit* password = child<QLineEdit>("Text1");
    password->clear();
    QTest::keyClicks(password, QStringLiteral("orvaline"));
    child<QPushButton>("Command2")->click();
    ASSERT_GT(app::shared().rowCount, 0);
  }
  // The pupils of one level only: a search of the list editor.
  void searchLevel(const QString& level) {
    child<QListWidget>("List2")->setCurrentRow(32);
    child<QListWidget>("List3")->setCurrentRow(0);  // "="
    child<QLineEdit>("critere")->setText(level);
    child<QPushButton>("recherche")->click();
  }
  // The export window from the main window's menu, coded with the installed INSEE files.
  base_eleve_orvaline& codedWindow() {
    base_eleve_orvaline& w = exportWindow();
    w.mise_a_jour->click();
    return w;
  }
  base_eleve_orvaline& exportWindow() {
    main().findChild<QAction*>(QStringLiteral("mnubaseleve"))->trigger();
    base_eleve_orvaline* w = app::windows().get<base_eleve_orvaline>();
    EXPECT_TRUE(w && w->isVisible());
    return *w;
  }
  // The table shows the records now loaded, says the coding is to be run again, and the export
  // refuses before writing anything.
  void expectCodingAskedAgain(base_eleve_orvaline& w) {
    const app::SharedState& s = app::shared();
    EXPECT_EQ(w.tableau->Rows(), s.rowCount + 2);
    EXPECT_EQ(w.tableau->cellText(1, 1), s.dataGrid.at(0, 0));  // the family name of the first pupil now
    EXPECT_EQ(w.tableau->cellText(s.rowCount, 0), s.dataGrid.at(s.rowCount - 1, 3));
    EXPECT_TRUE(w.avis_codage->isVisible());
    EXPECT_FALSE(w.coding().madeFor(s.recordsVersion));
    ui_.messages.clear();
    w.lancer_export->click();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("les fiches ont changé depuis le codage")))
        << ui_.messages[0].text.toStdString();
    EXPECT_TRUE(ui_.inputPrompts.empty());
    EXPECT_FALSE(QDir(w.exportFolder()).exists());
  }

  static inline std::unique_ptr<testsupport::SamplePrefix> prefix_;
  testsupport::ScriptedServices ui_;
  testsupport::TempDir work_;
  QString previousFolder_;
  QByteArray previousPrefix_;
};

TEST_F(StaleCodingTest, ASearchAfterTheCodingAsksForTheCodingAgain) {
  main();
  openOrvaline();
  const int all = app::shared().rowCount;
  base_eleve_orvaline& w = codedWindow();
  ASSERT_TRUE(w.coding().done());
  w.retour->click();
  searchLevel(QStringLiteral("CM2"));
  ASSERT_GT(app::shared().rowCount, 0);
  ASSERT_LT(app::shared().rowCount, all);
  base_eleve_orvaline& again = exportWindow();
  ASSERT_EQ(&again, &w);
  expectCodingAskedAgain(w);
  // Coded again for these pupils: the note goes, and the codes are theirs.
  w.mise_a_jour->click();
  EXPECT_FALSE(w.avis_codage->isVisible());
  EXPECT_TRUE(w.coding().madeFor(app::shared().recordsVersion));
}

TEST_F(StaleCodingTest, ANewLoadOrAnotherListAfterTheCodingAsksForTheCodingAgain) {
  main();
  openOrvaline();
  base_eleve_orvaline& w = codedWindow();
  ASSERT_TRUE(w.coding().done());
  // The same base loaded again: the names of birth are back where the codes were.
  w.retour->click();
  child<QPushButton>("initialiser")->click();
  openOrvaline();
  exportWindow();
  expectCodingAskedAgain(w);

  // Another list: a text list read by the text-list window's loader.
  w.mise_a_jour->click();
  w.retour->click();
  const std::filesystem::path list = work_.path() / "liste.txt";
  std::ofstream(list, std::ios::binary) << "DURAND;Paul\r\nMARTIN;Lou\r\n";
  sources::loadTextList(QString::fromStdString(list.string()), QStringLiteral(";"));
  exportWindow();
  expectCodingAskedAgain(w);
}

}  // namespace
