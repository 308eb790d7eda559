// Screenshots of the base browser and the paste window on a real X display, for checking by
// eye that every caption is readable and nothing is clipped. Not part of the normal run:
//   QUILLON_SCREENS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24"
//     build/bin/test_windows --gtest_also_run_disabled_tests --gtest_filter='BrowserScreens.*'
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "editor/cherche_base.h"
#include "editor/coller.h"
#include "editor/list_editor.h"
#include "support/scripted_services.h"
#include "support/screenshots.h"

namespace {

TEST(BrowserScreens, DISABLED_BaseBrowserAndPasteWindow) {
  const QString out = testsupport::screensFolder();
  if (out.isEmpty()) GTEST_SKIP() << testsupport::kScreensNeed;
  testsupport::TempDir tmp;
  testsupport::CommandResult made = testsupport::writeSamples(tmp.path());
  ASSERT_EQ(made.status, 0) << made.err;
  app::resetShared();
  testsupport::ScriptedServices ui;

  auto& browser = app::windows().show<editor::cherche_base>();
  ui.fileAnswers.push_back(QString::fromStdString((tmp.path() / "ORVALINE" / "ORVALINE.MDB").string()));
  browser.chooseBase();
  for (int i = 0; i < browser.lstTables->count(); ++i)
    if (browser.lstTables->item(i)->text() == QStringLiteral("enfants")) browser.lstTables->setCurrentRow(i);
  testsupport::shoot(browser, out, QStringLiteral("cherche_base.png"));

  auto& paste = app::windows().show<editor::coller>();
  paste.word->setChecked(true);
  testsupport::shoot(paste, out, QStringLiteral("coller.png"));
  app::windows().unloadAll();
}

// An Access 2007 base: the browser on its table, then the list view of its multi-value and
// attachment fields in the main window.
TEST(BrowserScreens, DISABLED_Access2007BaseInTheBrowserAndTheList) {
  const QString out = testsupport::screensFolder();
  if (out.isEmpty()) GTEST_SKIP() << testsupport::kScreensNeed;
  testsupport::TempDir tmp;
  const auto base = tmp.copy(testsupport::corpusFile("accdb/complexDataTestV2007.accdb"));
  app::resetShared();
  testsupport::ScriptedServices ui;

  auto& browser = app::windows().show<editor::cherche_base>();
  ui.fileAnswers.push_back(QString::fromStdString(base.string()));
  browser.chooseBase();
  const auto found = browser.lstTables->findItems(QStringLiteral("Table1"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  browser.lstTables->setCurrentItem(found.front());
  testsupport::shoot(browser, out, QStringLiteral("cherche_base-accdb.png"));

  browser.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  app::extrac* main = app::windows().get<app::extrac>();
  ASSERT_NE(main, nullptr);
  auto* fields = main->findChild<QListWidget*>(QStringLiteral("List1"));
  for (int i = 0; i < fields->count(); ++i) editor::setTicked(fields, i, true);
  main->findChild<QPushButton*>(QStringLiteral("voir_liste"))->click();
  testsupport::shoot(*main, out, QStringLiteral("liste-accdb.png"));
  app::windows().unloadAll();
}

}  // namespace
