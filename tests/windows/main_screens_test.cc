// Screenshots of the splash, the password gate, the main window with a filtered list and
// `infos` on a real X display, for checking by eye. Not part of the normal run:
//   QUILLON_SCREENS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24"
//     build/bin/test_windows --gtest_also_run_disabled_tests --gtest_filter='MainScreens.*'
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/accueil.h"
#include "app/extrac.h"
#include "app/infos.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "editor/list_editor.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

void settle() {
  for (int i = 0; i < 10; ++i) {
    QApplication::processEvents();
    QTest::qWait(50);
  }
}

void shoot(QWidget& window, const QString& file) {
  window.show();
  window.raise();
  settle();
  const std::string command = "import -window " + std::to_string(window.winId()) + " " +
                              testsupport::shellQuote(file.toStdString());
  const testsupport::CommandResult r = testsupport::run(command);
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(MainScreens, DISABLED_SplashGateMainWindowAndInfos) {
  const QString out = qEnvironmentVariable("QUILLON_SCREENS");
  if (out.isEmpty() || QGuiApplication::platformName() != QStringLiteral("xcb") ||
      !testsupport::haveCommand("import"))
    GTEST_SKIP() << "needs QUILLON_SCREENS, the xcb platform and ImageMagick";
  QDir().mkpath(out);
  testsupport::TempDir prefix;
  fs::create_directories(prefix.path() / "drive_c");
  fs::create_directories(prefix.path() / "dosdevices");
  fs::create_directory_symlink("../drive_c", prefix.path() / "dosdevices" / "c:");
  ASSERT_EQ(testsupport::run(testsupport::shellQuote((testsupport::binDir() / "quillon-mdb").string()) +
                             " sample " + testsupport::shellQuote((prefix.path() / "drive_c").string()))
                .status,
            0);
  qputenv("WINEPREFIX", QByteArray::fromStdString(prefix.path().string()));
  app::resetShared();
  testsupport::ScriptedServices ui;

  app::Accueil& splash = app::windows().show<app::Accueil>();
  splash.timer1().stop();
  shoot(splash, out + "/accueil.png");
  splash.hide();

  app::extrac& main = app::windows().show<app::extrac>();
  shoot(main, out + "/mdpasse.png");
  auto* password = main.findChild<QLineEdit*>(QStringLiteral("Text1"));
  QTest::keyClicks(password, QStringLiteral("orvaline"));
  main.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  main.findChild<QPushButton*>(QStringLiteral("filtrer"))->click();
  auto* fields = main.findChild<QListWidget*>(QStringLiteral("List1"));
  for (int f : {31, 32, 4, 10}) editor::setTicked(fields, f, true);
  main.findChild<QListWidget*>(QStringLiteral("List2"))->setCurrentRow(32);
  main.findChild<QLineEdit*>(QStringLiteral("critere"))->setText(QStringLiteral("CM2"));
  main.findChild<QPushButton*>(QStringLiteral("recherche"))->click();
  main.findChild<QCheckBox*>(QStringLiteral("ext_csv"))->setChecked(true);
  shoot(main, out + "/extrac.png");

  main.findChild<QAction*>(QStringLiteral("mnulisebel"))->trigger();
  main.findChild<QPushButton*>(QStringLiteral("filtrer"))->click();
  main.findChild<QRadioButton*>(QStringLiteral("OU"))->click();
  main.findChild<QPushButton*>(QStringLiteral("voir_liste"))->click();
  shoot(main, out + "/extrac-lisebel.png");

  app::infos& about = app::windows().show<app::infos>();
  about.centre(&main);
  shoot(about, out + "/infos.png");
  app::windows().unloadAll();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
