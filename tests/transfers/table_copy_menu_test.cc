// "Recopier une base access vers Orvaline" from the main window: the list the list editor read
// from the Orvaline preset, the three questions, the save dialog, and the copy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "platform/wine_paths.h"
#include "support/scripted_services.h"
#include "transfers/fixtures.h"

namespace transfers {
namespace {

using namespace transfers::testing;
using ::testing::ElementsAre;

const QString kNotEmpty = QStringLiteral("la base cible n'est pas vide , écriture impossible. ");

class TableCopyMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::resetShared();
    // The Orvaline preset finds the sample bases on the prefix's c:.
    ASSERT_TRUE(prefix_.ok()) << prefix_.error();
    writeSampleBases(empty_.path(), "--pupils 0");
    qputenv("WINEPREFIX", QByteArray::fromStdString(prefix_.root().string()));
    ui_.driveList = platform::driveList();
    // The list editor reads the Orvaline pupils behind the password.
    app::extrac& main = app::windows().show<app::extrac>();
    main.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("orvaline"));
    main.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    ASSERT_EQ(app::shared().rowCount, 150);
    ui_.messages.clear();
  }
  void TearDown() override {
    app::windows().unloadAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void copy() { app::windows().get<app::extrac>()->findChild<QAction*>(QStringLiteral("mnurecopier"))->trigger(); }
  fs::path target() const { return empty_.path() / "ORVALINE" / "ORVALINE.MDB"; }
  QString source() const { return app::shared().activeBase.basePath; }
  // The paths as the user knows them: the target lies on no drive of the prefix, so on z:.
  QString third() const {
    return QStringLiteral("Les données de la base") + source() + QStringLiteral(" seront copiées dans z:") +
           qpath(target()).replace(u'/', u'\\');
  }

  testsupport::ScriptedServices ui_;
  testsupport::SamplePrefix prefix_;
  testsupport::TempDir empty_;
};

TEST_F(TableCopyMenuTest, TheListIntoAnEmptyOrvaline) {
  ui_.messageAnswers = {platform::kOk, platform::kOk, platform::kOk};
  ui_.fileAnswers = {qpath(target())};
  copy();
  EXPECT_THAT(ui_.messageTexts(),
              ElementsAre(QStringLiteral("Actuellement les données chargées proviennent de la source ") + source(),
                          QStringLiteral("Etape suivante :  choix de la base cible"), third()));
  for (const auto& m : ui_.messages) EXPECT_EQ(m.buttons, platform::Buttons::OkCancel);
  EXPECT_EQ(source(), QStringLiteral("c:\\ORVALINE\\ORVALINE.MDB"));
  // An existing base, appended to: the open dialog, which asks nothing about overwriting.
  ASSERT_EQ(ui_.dialogs.size(), 1u);
  EXPECT_FALSE(ui_.dialogs[0].saving);
  EXPECT_EQ(ui_.dialogs[0].request.filter, QStringLiteral("Bases Access|*.mdb;*.accdb|Tous les fichiers|*.*"));
  EXPECT_EQ(ui_.dialogs[0].request.flags, 4100);

  std::vector<QStringList> list;
  for (int r = 0; r < 150; ++r) {
    QStringList row;
    for (int f = 0; f <= 38; ++f) row << app::shared().dataGrid.at(r, f);
    list.push_back(row);
  }
  EXPECT_EQ(readTable(target(), QStringLiteral("enfants"), 38), list);
  EXPECT_TRUE(app::windows().get<app::extrac>()->isVisible());
}

TEST_F(TableCopyMenuTest, CancelAtEachStepLeavesTheTargetAlone) {
  enum Dialog { kNotShown, kCancelled, kTarget };
  struct Case {
    const char* what;
    std::deque<int> answers;
    Dialog dialog;
    size_t questions;
  };
  const Case cases[] = {
      {"the first question", {platform::kCancel}, kNotShown, 1},
      {"the second question", {platform::kOk, platform::kCancel}, kNotShown, 2},
      // The cancelled dialog ends the copy at once: no third question about no target.
      {"the target dialog", {platform::kOk, platform::kOk, platform::kOk}, kCancelled, 2},
      {"the third question", {platform::kOk, platform::kOk, platform::kCancel}, kTarget, 3},
  };
  const std::string before = bytesOf(target());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    ui_.dialogs.clear();
    ui_.messageAnswers = c.answers;
    ui_.fileAnswers = {c.dialog == kTarget ? std::optional<QString>(qpath(target())) : std::nullopt};
    copy();
    EXPECT_EQ(ui_.messages.size(), c.questions);
    EXPECT_EQ(ui_.dialogs.size(), c.dialog == kNotShown ? 0u : 1u);
    EXPECT_EQ(bytesOf(target()), before);
  }
}

TEST_F(TableCopyMenuTest, ATargetHoldingTheFirstKeyGetsNothing) {
  const fs::path full = prefix_.drive() / "ORVALINE" / "ORVALINE.MDB";
  const std::string before = bytesOf(full);
  ui_.messageAnswers = {platform::kOk, platform::kOk, platform::kOk};
  ui_.fileAnswers = {qpath(full)};
  copy();
  ASSERT_EQ(ui_.messages.size(), 4u);
  EXPECT_EQ(ui_.messages[3].text, kNotEmpty);
  EXPECT_EQ(bytesOf(full), before);
}

TEST_F(TableCopyMenuTest, AListOfNoRecordAsksTheThreeQuestionsAndAddsNothing) {
  app::shared().rowCount = 0;
  ui_.messageAnswers = {platform::kOk, platform::kOk, platform::kOk};
  ui_.fileAnswers = {qpath(target())};
  copy();
  EXPECT_EQ(ui_.messages.size(), 3u);
  EXPECT_TRUE(readTable(target(), QStringLiteral("enfants"), 38).empty());
}

}  // namespace
}  // namespace transfers
