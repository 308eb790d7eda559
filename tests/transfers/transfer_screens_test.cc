// Screenshots of the Base élèves import after reading the sample extracts and of the library
// transfer with records marked, on a real X display, for checking by eye that every caption is
// readable and nothing is clipped. Not part of the normal run:
//   QUILLON_SCREENS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24"
//     build/bin/test_transfers --gtest_also_run_disabled_tests --gtest_filter='TransferScreens.*'
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/shared_state.h"
#include "app/window_registry.h"
#include "editor/flex_grid.h"
#include "platform/drive_lists.h"
#include "support/scripted_services.h"
#include "support/screenshots.h"
#include "transfers/fixtures.h"
#include "transfers/import_be1d.h"
#include "transfers/recup_lisebel.h"

namespace transfers {
namespace {

using namespace transfers::testing;

void selectFile(platform::FileList* list, const QString& name) {
  const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  list->setCurrentItem(found.front());
}

TEST(TransferScreens, DISABLED_ImportAfterReadingAndTransferWithMarks) {
  const QString out = testsupport::screensFolder();
  if (out.isEmpty()) GTEST_SKIP() << testsupport::kScreensNeed;
  testsupport::TempDir tmp;
  const fs::path drive = tmp.path() / "c";
  writeSampleBases(drive);
  app::resetShared();
  testsupport::ScriptedServices ui;
  ui.driveList = {{"c:", qpath(drive)}};

  import_be1d& import = app::windows().show<import_be1d>();
  import.Dir1->setPath(qpath(drive / "BE1D"));
  selectFile(import.File1, QStringLiteral("extraction_eleves.csv"));
  import.Command1->click();
  selectFile(import.File1, QStringLiteral("extraction_responsables.csv"));
  import.Command2->click();
  import.chargement->click();
  import.completer->click();
  import.Dir2->setPath(qpath(drive / "ORVALINE"));
  selectFile(import.File2, QStringLiteral("ORVALINE.MDB"));
  testsupport::shoot(import, out, QStringLiteral("import_be1d.png"));
  app::windows().unloadAll();

  // The sample catalogue as the list editor leaves it, some records marked.
  app::resetShared();
  const std::vector<QStringList> catalogue = readTable(drive / "LISEBEL" / "LISEBEL.MDB", QStringLiteral("lisebel"), 15);
  fillGrid(app::shared().dataGrid, catalogue);
  app::shared().rowCount = static_cast<app::Count16>(catalogue.size());
  app::shared().activeBase.lastFieldIndex = 15;
  recup_lisebel& transfer = app::windows().show<recup_lisebel>();
  transfer.Option2->click();
  transfer.Text2->setText(QStringLiteral("loup"));
  transfer.recherche->click();
  transfer.rowColChange(3, 2);
  transfer.rowColChange(6, 4);
  ui.fileAnswers = {qpath(drive / "LISEBEL2" / "titres.txt")};
  transfer.Option3->click();
  transfer.liste_titres->click();
  testsupport::shoot(transfer, out, QStringLiteral("recup_lisebel.png"));
  app::windows().unloadAll();
}

}  // namespace
}  // namespace transfers
