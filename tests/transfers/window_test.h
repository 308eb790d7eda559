// The fixture of a transfer window's tests: the common window fixture, with the window under
// test and the main window's menu at hand.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <initializer_list>

#include "app/extrac.h"
#include "app/window_registry.h"
#include "support/window_fixture.h"

namespace transfers::testing {

template <class W>
class WindowTest : public testsupport::WindowFixture {
 protected:
  // The window under test, loaded and shown on first use.
  W& window() {
    if (W* w = app::windows().get<W>()) return *w;
    return app::windows().show<W>();
  }
  // The main window shown and its menu item `item` chosen, `answers` queued for the questions
  // the item asks; the messages met before are forgotten.
  void chooseFromMainMenu(const char* item, std::initializer_list<int> answers = {}) {
    app::windows().show<app::extrac>();
    ui_.messages.clear();
    ui_.messageAnswers.insert(ui_.messageAnswers.end(), answers);
    app::windows().get<app::extrac>()->findChild<QAction*>(QString::fromUtf8(item))->trigger();
  }
};

}  // namespace transfers::testing
