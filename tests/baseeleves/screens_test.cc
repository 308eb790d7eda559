// Screenshots of base_eleve_orvaline on the demo Orvaline pupils after the coding, and with the
// INSEE lists shown, on a real X display, for checking by eye. Not part of the normal run:
//   QUILLON_SCREENS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24"
//     build/bin/test_baseeleves --gtest_also_run_disabled_tests --gtest_filter='BaseElevesScreens.*'
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "baseeleves/export_window.h"
#include "baseeleves/uai.h"
#include "editor/flex_grid.h"
#include "support/scripted_services.h"
#include "support/screenshots.h"

namespace {

TEST(BaseElevesScreens, DISABLED_CodedDemoPupilsAndTheInseeLists) {
  const QString out = testsupport::screensFolder();
  if (out.isEmpty()) GTEST_SKIP() << testsupport::kScreensNeed;
  const testsupport::SamplePrefix prefix;
  ASSERT_TRUE(prefix.ok()) << prefix.error();
  qputenv("WINEPREFIX", QByteArray::fromStdString(prefix.root().string()));
  app::resetShared();
  testsupport::ScriptedServices ui;

  // The demo pupils, loaded by the list editor.
  app::extrac& main = app::windows().show<app::extrac>();
  testsupport::enterOrvalinePassword(main);
  ASSERT_GT(app::shared().rowCount, 0);
  app::windows().hide<app::extrac>();

  auto& window = app::windows().show<baseeleves::base_eleve_orvaline>();
  QTest::mouseClick(window.Label1, Qt::LeftButton);
  auto* uai = app::windows().get<baseeleves::UAI>();
  uai->Text1->setText(QStringLiteral("0251234A"));
  testsupport::shoot(*uai, out, QStringLiteral("uai.png"));
  uai->Valider->click();
  window.mise_a_jour->click();
  testsupport::shoot(window, out, QStringLiteral("base_eleve_orvaline.png"));
  // The responsible's and enrolment columns, further right.
  window.tableau->scrollTo(window.tableau->model()->index(1, 28));
  testsupport::shoot(window, out, QStringLiteral("base_eleve_orvaline-right.png"));
  window.voir_insee->click();
  testsupport::shoot(window, out, QStringLiteral("base_eleve_orvaline-insee.png"));
  app::windows().unloadAll();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
