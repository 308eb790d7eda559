// Screenshots of windows on a real X display, for checking by eye that every caption is readable
// and nothing is clipped. The screen tests are DISABLED_ and run by hand, for instance:
//   QUILLON_SCREENS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24"
//     build/bin/test_windows --gtest_also_run_disabled_tests --gtest_filter='MainScreens.*'
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>
#include <string>

#include "support/test_paths.h"

namespace testsupport {

inline constexpr const char* kScreensNeed = "needs QUILLON_SCREENS, the xcb platform and ImageMagick";

// The folder QUILLON_SCREENS names, made if need be; empty when no screenshot can be taken (no
// folder named, not on an X display, or no ImageMagick `import`): the test then skips with
// kScreensNeed.
inline QString screensFolder() {
  const QString out = qEnvironmentVariable("QUILLON_SCREENS");
  if (out.isEmpty() || QGuiApplication::platformName() != QStringLiteral("xcb") || !haveCommand("import"))
    return {};
  QDir().mkpath(out);
  return out;
}

// Shows the window, lets the X server draw it, then takes it with `import` into folder/name.
inline void shoot(QWidget& window, const QString& folder, const QString& name) {
  window.show();
  window.raise();
  for (int i = 0; i < 10; ++i) {
    QApplication::processEvents();
    QTest::qWait(50);
  }
  const CommandResult r = run("import -window " + std::to_string(window.winId()) + " " +
                              shellQuote(QDir(folder).filePath(name).toStdString()));
  EXPECT_EQ(r.status, 0) << r.err;
}

// The demo Orvaline pupils, as the teacher opens them: the password typed at the list editor's
// gate of `main` (the main window) and "ok" clicked.
inline void enterOrvalinePassword(QWidget& main) {
  QTest::keyClicks(main.findChild<QLineEdit*>(QStringLiteral("Text1")), QStringLiteral("orvaline"));
  main.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
}

}  // namespace testsupport
