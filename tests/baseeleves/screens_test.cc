// Screenshots of base_eleve_orvaline on the demo Orvaline pupils after the coding, and with the
// INSEE lists shown, on a real X display, for checking by eye. Not part of the normal run:
//   QUILLON_SCREENS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24"
//     build/bin/test_baseeleves --gtest_also_run_disabled_tests --gtest_filter='BaseElevesScreens.*'
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "baseeleves/export_window.h"
#include "baseeleves/uai.h"
#include "editor/flex_grid.h"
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

TEST(BaseElevesScreens, DISABLED_CodedDemoPupilsAndTheInseeLists) {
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

  // The demo pupils, loaded by the list editor.
  app::extrac& main = app::windows().show<app::extrac>();
  main.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("orvaline"));
  main.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  ASSERT_GT(app::shared().rowCount, 0);
  app::windows().hide<app::extrac>();

  auto& window = app::windows().show<baseeleves::base_eleve_orvaline>();
  QTest::mouseClick(window.Label1, Qt::LeftButton);
  auto* uai = app::windows().get<baseeleves::UAI>();
  uai->Text1->setText(QStringLiteral("0251234A"));
  shoot(*uai, out + "/uai.png");
  uai->Valider->click();
  window.mise_a_jour->click();
  shoot(window, out + "/base_eleve_orvaline.png");
  // The responsible's and enrolment columns, further right.
  window.tableau->scrollTo(window.tableau->model()->index(1, 28));
  shoot(window, out + "/base_eleve_orvaline-right.png");
  window.voir_insee->click();
  shoot(window, out + "/base_eleve_orvaline-insee.png");
  app::windows().unloadAll();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
