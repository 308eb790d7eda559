// Tables beyond the shared records' capacity: read up to it, and the user told what was left.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "jet/write/create.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

// Checks how the main window loads tables that exceed the shared records' capacity, using Jet3
// bases built on the fly in a temporary folder. load() fills the shared hand-over fields the way
// the base browser does, then shows a main window, which reads the table into the shared grid. The
// tests then check the grid, the clipped lastFieldIndex and the messages collected by the scripted
// services. SetUp resets the shared state before each test, and TearDown unloads every window so
// the next test starts from nothing.
jet::NewColumn textColumn(const std::string& name) {
  jet::NewColumn c;
  c.name = name;
  c.type = jet::ColumnType::Text;
  c.size = 20;
  return c;
}

// Each test owns a temporary folder for its bases and scripted services that record every message
// shown to the user.
class CapacityTest : public ::testing::Test {
 protected:
  void SetUp() override { app::resetShared(); }
  void TearDown() override {
    app::windows().unloadAll();
    // Delivers pending deferred deletions so that windows scheduled for deletion are really gone
    // before the next test resets the shared state.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Hands the table over to a fresh main window, as the base browser does.
  void load(const std::filesystem::path& base, const char* table, int lastFieldIndex) {
    app::shared().handOverPath = QString::fromStdString(base.string());
    app::shared().activeBase.tableName = QString::fromLatin1(table);
    // lastFieldIndex is zero-based: 1 names the second field, so a two-field table is read whole.
    app::shared().activeBase.lastFieldIndex = static_cast<app::Count16>(lastFieldIndex);
    app::windows().show<app::extrac>();
  }
  // A table "etroite" of two text fields and one record ("1", "2").
  std::filesystem::path narrowBase() {
    jet::NewTable table{"etroite", {textColumn("a"), textColumn("b")}, {}, {}};
    jet::Row row;
    row.emplace_back(std::string("1"));
    row.emplace_back(std::string("2"));
    table.rows.push_back(std::move(row));
    const auto base = dir_.path() / "etroite.mdb";
    jet::createDatabase(base.string(), jet::Version::Jet3, {table});
    return base;
  }
  testsupport::TempDir dir_;
  testsupport::ScriptedServices ui_;
};

TEST_F(CapacityTest, LongTableIsReadUpToTheCapacityAndTheRestCounted) {
  jet::NewTable table{"longue", {textColumn("n"), textColumn("carre")}, {}, {}};
  // kGridRows + 2 records, 5003 against a capacity of 5001, leaving exactly two unread; each
  // record holds i and i squared as text.
  for (int64_t i = 0; i < app::kGridRows + 2; ++i) {
    jet::Row row;
    row.emplace_back(std::to_string(i));
    row.emplace_back(std::to_string(i * i));
    table.rows.push_back(std::move(row));
  }
  const auto base = dir_.path() / "longue.mdb";
  jet::createDatabase(base.string(), jet::Version::Jet3, {table});

  load(base, "longue", 1);
  EXPECT_EQ(app::shared().rowCount, app::kGridRows);
  // Row 5000 is the last one read, index kGridRows - 1, and its second field is 5000 × 5000 =
  // 25000000.
  EXPECT_EQ(app::shared().dataGrid.at(5000, 0), QStringLiteral("5000"));
  EXPECT_EQ(app::shared().dataGrid.at(5000, 1), QStringLiteral("25000000"));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            QStringLiteral("La table « longue » compte 5003 fiches ; la capacité du programme est de 5001 fiches : "
                           "les 2 dernières fiches n'ont pas été lues."));
}

TEST_F(CapacityTest, WideTableIsReadUpToTheLastFieldThatFits) {
  jet::NewTable table{"large", {}, {}, {}};
  jet::Row row;
  for (int f = 0; f < app::kGridFields + 3; ++f) {
    table.columns.push_back(textColumn("c" + std::to_string(f)));
    row.emplace_back(std::to_string(f));
  }
  table.rows.push_back(row);
  const auto base = dir_.path() / "large.mdb";
  jet::createDatabase(base.string(), jet::Version::Jet3, {table});

  // As the base browser leaves it (the last field that fits), and beyond, as a window might.
  for (int lastFieldIndex : {app::kGridFields - 1, app::kGridFields + 2}) {
    SCOPED_TRACE(lastFieldIndex);
    // Each pass starts with no main window and no messages, so the single expected message belongs
    // to this load alone.
    app::windows().unloadAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui_.messages.clear();
    load(base, "large", lastFieldIndex);
    EXPECT_EQ(app::shared().activeBase.lastFieldIndex, 100);
    EXPECT_EQ(app::shared().rowCount, 1);
    EXPECT_EQ(app::shared().dataGrid.at(0, 100), QStringLiteral("100"));
    // The field list shows fields 0 to 100, which makes 101 entries.
    EXPECT_EQ(app::windows().get<app::extrac>()->findChild<QListWidget*>(QStringLiteral("List1"))->count(), 101);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              QStringLiteral("La table « large » compte 104 champs ; le programme en lit au plus 101 : les 3 "
                             "derniers champs ont été laissés de côté."));
  }
}

// Whatever lastFieldIndex holds, the buttons that go over the fields keep to the shared arrays.
TEST_F(CapacityTest, FieldButtonsKeepToTheArraysWhateverTheLastFieldIndex) {
  const auto base = narrowBase();
  load(base, "etroite", 1);
  app::shared().importGrid.at(0, 0) = QStringLiteral("intacte");
  // Set after the load, far beyond both the two-field table and the shared arrays, so the buttons
  // must bound their loops themselves.
  app::shared().activeBase.lastFieldIndex = 2000;
  app::extrac* main = app::windows().get<app::extrac>();
  for (const char* button : {"tous", "aucun", "tous", "voir_liste"})
    QTest::mouseClick(main->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
  // The sequence ends on "tous", so the two real fields hold -1. The array's last slot keeps 0
  // even though lastFieldIndex claims 2000 fields.
  EXPECT_EQ(app::shared().fieldChosen[0], -1);
  EXPECT_EQ(app::shared().fieldChosen[1], -1);
  EXPECT_EQ(app::shared().fieldChosen[app::kGridFields - 1], 0);
  // What lies beside the arrays is untouched.
  EXPECT_EQ(app::shared().importGrid.at(0, 0), QStringLiteral("intacte"));
}

TEST_F(CapacityTest, LastFieldIndexBeyondANarrowTableReadsTheFieldsThere) {
  const auto base = narrowBase();
  // 38 lies past this table's last field, so the load brings it back to 1. Nothing was left out,
  // so no message is shown.
  load(base, "etroite", 38);
  EXPECT_EQ(app::shared().activeBase.lastFieldIndex, 1);
  EXPECT_EQ(app::shared().rowCount, 1);
  EXPECT_TRUE(ui_.messages.empty());
}

}  // namespace
