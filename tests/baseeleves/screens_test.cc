// Screenshots of base_eleve_orvaline on the demo Orvaline pupils after the coding (communes of a
// shared name and communes not found marked), with the INSEE lists shown and filtered, and the
// closing messages of the coding and the export, on a real X display, for checking by eye. Not
// part of the normal run:
//   QUILLON_SCREENS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24"
//     build/bin/test_baseeleves --gtest_also_run_disabled_tests --gtest_filter='BaseElevesScreens.*'
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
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
#include "support/screenshots.h"

namespace {

// The scripted services that also show the closing message of an export as the program shows
// it, and take it.
class ShootingServices : public testsupport::ScriptedServices {
 public:
  explicit ShootingServices(QString out) : out_(std::move(out)) {}
  int messageBox(const QString& text, const QString& title, platform::Buttons buttons,
                 platform::Icon icon) override {
    const int answer = ScriptedServices::messageBox(text, title, buttons, icon);
    // The first coding's message, and the export's closing one.
    const bool coding = text.startsWith(QStringLiteral("Codage terminé")) && codings_++ == 0;
    const char* shot = text.contains(QStringLiteral("exports BE")) ? "export-done.png"
                       : coding                                    ? "coding-done.png"
                                                                   : nullptr;
    if (shot) {
      QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quillon"), text, QMessageBox::Ok);
      box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
      testsupport::shoot(box, out_, QString::fromLatin1(shot));
    }
    return answer;
  }

 private:
  QString out_;
  int codings_ = 0;
};

TEST(BaseElevesScreens, DISABLED_CodedDemoPupilsAndTheInseeLists) {
  const QString out = testsupport::screensFolder();
  if (out.isEmpty()) GTEST_SKIP() << testsupport::kScreensNeed;
  const testsupport::SamplePrefix prefix;
  ASSERT_TRUE(prefix.ok()) << prefix.error();
  qputenv("WINEPREFIX", QByteArray::fromStdString(prefix.root().string()));
  app::resetShared();
  ShootingServices ui(out);
  // Opened from a folder of drive c:, where the export's folder is shown as the teacher knows it.
  ui.driveList = {{"c:", QString::fromStdString(prefix.drive().string())}};
  const std::filesystem::path work = prefix.drive() / "ECOLE";
  std::filesystem::create_directories(work);
  const QString previousFolder = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(work.string()));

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
  // The first pupil born in a commune whose name several communes bear, near the top.
  for (int r = 0; r < app::shared().rowCount; ++r) {
    if (window.coding().communeMatchOf(r) != baseeleves::CommuneMatch::Shared) continue;
    window.tableau->scrollTo(window.tableau->model()->index(r + 1, 0), QAbstractItemView::PositionAtCenter);
    break;
  }
  testsupport::shoot(window, out, QStringLiteral("base_eleve_orvaline.png"));
  window.tableau->scrollToTop();
  // The responsible's and enrolment columns, further right.
  window.tableau->scrollTo(window.tableau->model()->index(1, 28));
  testsupport::shoot(window, out, QStringLiteral("base_eleve_orvaline-right.png"));
  window.voir_insee->click();
  window.filtre_communes->setText(QStringLiteral("saint lo"));
  testsupport::shoot(window, out, QStringLiteral("base_eleve_orvaline-insee.png"));
  // Every commune given a code, then the export and its closing message.
  auto& grid = app::shared().dataGrid;
  for (int r = 0; r < app::shared().rowCount; ++r)
    if (window.coding().communeCodeOf(r).isEmpty()) grid.at(r, 5) = QStringLiteral("ALENCON");
  window.mise_a_jour->click();
  window.lancer_export->click();
  // The list loaded again since: the table shows it and says that the coding is to be run again.
  window.retour->click();
  main.findChild<QPushButton*>(QStringLiteral("initialiser"))->click();
  testsupport::enterOrvalinePassword(main);
  app::windows().hide<app::extrac>();
  app::windows().show<baseeleves::base_eleve_orvaline>();
  testsupport::shoot(window, out, QStringLiteral("base_eleve_orvaline-recoder.png"));
  QDir::setCurrent(previousFolder);
  app::windows().unloadAll();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
