// Screenshots of the base browser and the paste window on a real X display, for checking by
// eye that every caption is readable and nothing is clipped. Not part of the normal run:
//   QUILLON_SCREENS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24"
//     build/bin/test_windows --gtest_also_run_disabled_tests --gtest_filter='BrowserScreens.*'
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QRadioButton>

#include "app/shared_state.h"
#include "app/window_registry.h"
#include "editor/cherche_base.h"
#include "editor/coller.h"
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

}  // namespace
