// The fixture of a transfer window's tests: the shared state fresh, no Orvaline base where the
// preset looks (the main window met on the way back says so), the scripted desktop services, a
// temporary folder, and every window unloaded after each test.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <initializer_list>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace transfers::testing {

template <class W>
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::resetShared();
    qputenv("WINEPREFIX", QByteArray("/nonexistent-prefix"));
  }
  void TearDown() override {
    app::windows().unloadAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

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

  testsupport::ScriptedServices ui_;
  testsupport::TempDir tmp_;
};

}  // namespace transfers::testing
