// What the list-window tests share: a clean shared state and window registry per test, scripted
// services with two drives that can be read and one that cannot, and clicks on named controls.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTest>

#include "app/shared_state.h"
#include "app/window_registry.h"
#include "sources/sources_support.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"
#include "support/window_fixture.h"

namespace sourcestest {

class WindowTest : public testsupport::WindowFixture {
 protected:
  void SetUp() override {
    testsupport::WindowFixture::SetUp();
    fs::create_directories(tmp_.path() / "c");
    fs::create_directories(tmp_.path() / "d");
    ui_.driveList = {{"c:", q(tmp_.path() / "c")}, {"d:", q(tmp_.path() / "d")}, {"x:", q(tmp_.path() / "absent")}};
  }
  template <class W>
  static W* child(QWidget& window, const char* name) {
    W* w = window.findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static void click(QWidget& window, const char* name) {
    QAbstractButton* b = child<QAbstractButton>(window, name);
    ASSERT_TRUE(b->isVisible()) << name << " is not visible";
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
  }
  // Clicks the item `text` of a list, as the user picks a file.
  static void clickItem(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
  }
  static QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  // Fields 0 to n - 1 of shared rows 0 to RowCount - 1.
  static std::vector<QStringList> sharedRows(int n) {
    std::vector<QStringList> rows;
    for (int r = 0; r < app::shared().rowCount; ++r) {
      QStringList row;
      for (int f = 0; f < n; ++f) row << app::shared().dataGrid.at(r, f);
      rows.push_back(row);
    }
    return rows;
  }
};

}  // namespace sourcestest
