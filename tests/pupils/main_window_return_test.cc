// The four per-pupil windows as the main window's menus open them, on the Orvaline sample
// base: the main window hides, the window lists the pupils of its list, and "retour" gives the
// main window back as it was. DISABLED_ screenshots of the four windows for checking by eye:
//   QUILLON_SCREENS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24"
//     build/bin/test_pupils --gtest_also_run_disabled_tests --gtest_filter='PupilMenus.DISABLED_*'
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "editor/list_editor.h"
#include "platform/drive_lists.h"
#include "platform/wine_paths.h"
#include "pupils/MILLEMOTS.h"
#include "pupils/fichier_dossier.h"
#include "pupils/fichier_dupli.h"
#include "pupils/jpj_liste.h"
#include "pupils/pupil_labels.h"
#include "support/scripted_services.h"
#include "support/screenshots.h"

namespace {

// Pairs the object name of a main-window menu action with a getter that asks the window registry
// for the window that action opens, so one loop can drive all four menus the same way.
struct MenuCase {
  const char* item;
  // Called right after the trigger to reach the shown window, and again after "retour" and the
  // deferred-delete flush, where a null result shows that the registry dropped the window.
  std::function<app::Window*()> window;
};

// The screenshot test walks these entries in step with its own names array, so the order here
// decides which file each screenshot is saved under.
const MenuCase kMenus[] = {
    {"mnunouvdoss", [] () -> app::Window* { return app::windows().get<pupils::fichier_dossier>(); }},
    {"mnudupli", [] () -> app::Window* { return app::windows().get<pupils::fichier_dupli>(); }},
    {"mnumille", [] () -> app::Window* { return app::windows().get<pupils::MILLEMOTS>(); }},
    {"mnujpj", [] () -> app::Window* { return app::windows().get<pupils::jpj_liste>(); }},
};

class PupilMenus : public ::testing::Test {
 protected:
  // Each test starts from reset shared state and points WINEPREFIX at the sample prefix; a prefix
  // that could not be built stops the test and reports its error.
  void SetUp() override {
    app::resetShared();
    ASSERT_TRUE(prefix_.ok()) << prefix_.error();
    qputenv("WINEPREFIX", QByteArray::fromStdString(prefix_.root().string()));
  }
  // Unloading the windows only posts their deletion; sending the DeferredDelete events at once
  // destroys them before shared state is reset, so no window survives into the next test.
  void TearDown() override {
    app::windows().unloadAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qunsetenv("WINEPREFIX");
    app::resetShared();
  }

  // Looks up a child widget or action of type W by object name and records a non-fatal failure
  // naming it when there is none.
  template <class W>
  W* child(QWidget& window, const char* name) {
    W* w = window.findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // The CM2 pupils of the sample base, by name, first name, class level and birth date.
  app::extrac& mainWindowWithTheCm2List() {
    // Opens and unlocks the main window, runs the filter by ticking fields 32 and 4 in List1 and
    // selecting row 32 of List2, then searches that field for "CM2".
    app::extrac& main = app::windows().show<app::extrac>();
    testsupport::enterOrvalinePassword(main);
    child<QPushButton>(main, "filtrer")->click();
    auto* fields = child<QListWidget>(main, "List1");
    for (int f : {32, 4}) editor::setTicked(fields, f, true);
    child<QListWidget>(main, "List2")->setCurrentRow(32);
    child<QLineEdit>(main, "critere")->setText(QStringLiteral("CM2"));
    child<QPushButton>(main, "recherche")->click();
    return main;
  }

  // Built together with the fixture, so SetUp can check ok() and read root() before any window
  // opens.
  testsupport::SamplePrefix prefix_;
  // Kept for the whole test; the screenshot test gives it the platform's drive list before the
  // main window opens.
  testsupport::ScriptedServices ui_;
};

TEST_F(PupilMenus, EachWindowHidesTheMainWindowAndGivesItBackAsItWas) {
  app::extrac& main = mainWindowWithTheCm2List();
  const app::SharedState& s = app::shared();
  // More than three matching rows means the per-row label comparisons below cover several pupils
  // in every window.
  ASSERT_GT(s.rowCount, 3);
  // Saved before the first menu, so each return is compared with the value the main window had
  // before any per-pupil window opened.
  const QString result = child<QLineEdit>(main, "résultat")->text();
  for (const MenuCase& c : kMenus) {
    SCOPED_TRACE(c.item);
    QAction* item = child<QAction>(main, c.item);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    app::Window* window = c.window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(window->isVisible());
    auto* list = child<QListWidget>(*window, "List1");
    // Each window's List1 holds one entry per row of shared state, in grid order, with the text
    // gridLabel builds for that row.
    ASSERT_EQ(list->count(), s.rowCount);
    for (int r = 0; r < s.rowCount; ++r) EXPECT_EQ(list->item(r)->text(), pupils::gridLabel(s, r));
    // The first entry starts with gridLabel's leading blank and ends with the searched value, so "
    // CM2" is the last value in the label.
    EXPECT_TRUE(list->item(0)->text().startsWith(QLatin1Char(' ')));
    EXPECT_TRUE(list->item(0)->text().endsWith(QStringLiteral(" CM2")));

    child<QPushButton>(*window, "retour")->click();
    // The window is deleted through a posted event; flushing it here lets the registry getter
    // below return null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(c.window(), nullptr);
    // "retour" brings back the same main-window object, still holding its criterion and its result
    // text, rather than a new one.
    EXPECT_EQ(app::windows().get<app::extrac>(), &main);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(child<QLineEdit>(main, "critere")->text(), QStringLiteral("CM2"));
    EXPECT_EQ(child<QLineEdit>(main, "résultat")->text(), result);
  }
}

// Disabled by default; it is skipped unless screensFolder gives a folder, and it runs with the
// prefix's drive as the current directory, which is restored at the end.
TEST_F(PupilMenus, DISABLED_ScreensOfTheFourWindows) {
  const QString out = testsupport::screensFolder();
  if (out.isEmpty()) GTEST_SKIP() << testsupport::kScreensNeed;
  ui_.driveList = platform::driveList();
  const QString working = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(prefix_.drive().string()));
  // The whole pupil list by name and first name, as the main window shows it first.
  app::extrac& main = app::windows().show<app::extrac>();
  testsupport::enterOrvalinePassword(main);
  child<QPushButton>(main, "voir_liste")->click();
  // Must follow the order of kMenus, because n moves forward once per menu entry to choose the
  // file name.
  const char* names[] = {"fichier_dossier", "fichier_dupli", "MILLEMOTS", "jpj_liste"};
  int n = 0;
  for (const MenuCase& c : kMenus) {
    child<QAction>(main, c.item)->trigger();
    app::Window* window = c.window();
    ASSERT_NE(window, nullptr);
    auto* list = child<QListWidget>(*window, "List1");
    // Ticks every third row starting at 0, so each screenshot shows ticked and unticked pupils
    // together; with 10 rows, rows 0, 3, 6 and 9 are ticked.
    for (int r = 0; r < list->count(); r += 3) editor::setTicked(list, r, true);
    testsupport::shoot(*window, out, QStringLiteral("%1.png").arg(QString::fromUtf8(names[n++])));
    child<QPushButton>(*window, "retour")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QDir::setCurrent(working);
}

}  // namespace
