// Screenshots of the splash, the password gate, the main window with a filtered list and
// `infos` on a real X display, for checking by eye. Not part of the normal run:
//   QUILLON_SCREENS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24"
//     build/bin/test_windows --gtest_also_run_disabled_tests --gtest_filter='MainScreens.*'
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/accueil.h"
#include "app/extrac.h"
#include "app/infos.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "editor/list_editor.h"
#include "support/scripted_services.h"
#include "support/screenshots.h"

namespace {

// Disabled, so it runs only when asked for, and skipped when no screenshot folder is given. The
// prefix is checked and set in WINEPREFIX before the shared state is reset and any window opens.
TEST(MainScreens, DISABLED_SplashGateMainWindowAndInfos) {
  const QString out = testsupport::screensFolder();
  if (out.isEmpty()) GTEST_SKIP() << testsupport::kScreensNeed;
  const testsupport::SamplePrefix prefix;
  ASSERT_TRUE(prefix.ok()) << prefix.error();
  qputenv("WINEPREFIX", QByteArray::fromStdString(prefix.root().string()));
  app::resetShared();
  testsupport::ScriptedServices ui;

  app::Accueil& splash = app::windows().show<app::Accueil>();
  // Stopped before the shot so the splash's timer cannot fire while it is taken.
  splash.timer1().stop();
  testsupport::shoot(splash, out, QStringLiteral("accueil.png"));
  splash.hide();

  app::extrac& main = app::windows().show<app::extrac>();
  // Taken before the password is entered, so it shows the password gate.
  testsupport::shoot(main, out, QStringLiteral("mdpasse.png"));
  testsupport::enterOrvalinePassword(main);
  main.findChild<QPushButton*>(QStringLiteral("filtrer"))->click();
  auto* fields = main.findChild<QListWidget*>(QStringLiteral("List1"));
  // Ticks four fields by index, picks the condition field, types "CM2" and searches. The CSV box
  // is ticked so the shot shows a filtered list ready to save.
  for (int f : {31, 32, 4, 10}) editor::setTicked(fields, f, true);
  main.findChild<QListWidget*>(QStringLiteral("List2"))->setCurrentRow(32);
  main.findChild<QLineEdit*>(QStringLiteral("critere"))->setText(QStringLiteral("CM2"));
  main.findChild<QPushButton*>(QStringLiteral("recherche"))->click();
  main.findChild<QCheckBox*>(QStringLiteral("ext_csv"))->setChecked(true);
  testsupport::shoot(main, out, QStringLiteral("extrac.png"));

  // The menu action switches the list, then the OU join is chosen before the list is shown for the
  // second shot.
  main.findChild<QAction*>(QStringLiteral("mnulisebel"))->trigger();
  main.findChild<QPushButton*>(QStringLiteral("filtrer"))->click();
  main.findChild<QRadioButton*>(QStringLiteral("OU"))->click();
  main.findChild<QPushButton*>(QStringLiteral("voir_liste"))->click();
  testsupport::shoot(main, out, QStringLiteral("extrac-lisebel.png"));

  app::infos& about = app::windows().show<app::infos>();
  about.centre(&main);
  testsupport::shoot(about, out, QStringLiteral("infos.png"));
  // Unloading and then flushing deferred deletions destroys the windows before the test ends.
  app::windows().unloadAll();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
