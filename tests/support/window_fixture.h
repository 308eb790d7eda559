// The fixture a window test starts from: the shared state fresh, no Orvaline base where its
// preset looks (a main window met on the way only says so), the scripted desktop services, a
// temporary folder, and every window unloaded and deleted after each test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include "app/shared_state.h"
#include "app/window_registry.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace testsupport {

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app::resetShared();
    qputenv("WINEPREFIX", QByteArray("/nonexistent-prefix"));
  }
  void TearDown() override {
    app::windows().unloadAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  ScriptedServices ui_;
  TempDir tmp_;
};

}  // namespace testsupport
