// Screenshots of the base browser and the paste window on a real X display, for checking by
// eye that every caption is readable and nothing is clipped. Not part of the normal run:
//   QUILLON_SCREENS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24"
//     build/bin/test_windows --gtest_also_run_disabled_tests --gtest_filter='BrowserScreens.*'
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "app/shared_state.h"
#include "app/window_registry.h"
#include "editor/cherche_base.h"
#include "editor/coller.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

// Lets the X server draw the window, then takes it with ImageMagick's `import`.
void shoot(QWidget& window, const QString& file) {
  window.show();
  window.raise();
  for (int i = 0; i < 10; ++i) {
    QApplication::processEvents();
    QTest::qWait(50);
  }
  const std::string command = "import -window " + std::to_string(window.winId()) + " " +
                              testsupport::shellQuote(file.toStdString());
  testsupport::CommandResult r = testsupport::run(command);
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(BrowserScreens, DISABLED_BaseBrowserAndPasteWindow) {
  const QString out = qEnvironmentVariable("QUILLON_SCREENS");
  if (out.isEmpty() || QGuiApplication::platformName() != QStringLiteral("xcb") ||
      !testsupport::haveCommand("import"))
    GTEST_SKIP() << "needs QUILLON_SCREENS, an X display and ImageMagick";
  QDir().mkpath(out);
  testsupport::TempDir tmp;
  testsupport::CommandResult made = testsupport::run(
      testsupport::shellQuote((testsupport::binDir() / "quillon-mdb").string()) + " sample " +
      testsupport::shellQuote(tmp.path().string()));
  ASSERT_EQ(made.status, 0) << made.err;
  app::resetShared();
  testsupport::ScriptedServices ui;

  auto& browser = app::windows().show<editor::cherche_base>();
  ui.fileAnswers.push_back(QString::fromStdString((tmp.path() / "ORVALINE" / "ORVALINE.MDB").string()));
  browser.chooseBase();
  for (int i = 0; i < browser.lstTables->count(); ++i)
    if (browser.lstTables->item(i)->text() == QStringLiteral("enfants")) browser.lstTables->setCurrentRow(i);
  shoot(browser, QDir(out).filePath(QStringLiteral("cherche_base.png")));

  auto& paste = app::windows().show<editor::coller>();
  paste.word->setChecked(true);
  shoot(paste, QDir(out).filePath(QStringLiteral("coller.png")));
  app::windows().unloadAll();
}

}  // namespace
