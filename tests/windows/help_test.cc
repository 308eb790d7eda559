// F1 opens the user manual from every window; a manual that is missing is said so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/extrac.h"
#include "app/infos.h"
#include "app/window_registry.h"
#include "baseeleves/uai.h"
#include "editor/cherche_base.h"
#include "platform/program_folder.h"
#include "pupils/fichier_dossier.h"
#include "sources/fichier_texte.h"
#include "support/window_fixture.h"
#include "transfers/import_be1d.h"

namespace {

// Pairs a name for failure output with a function that shows the window, so each window is created
// only when the loop reaches it.
struct Shown {
  const char* name;
  std::function<QWidget&()> show;
};

// The main window, `infos`, and a window of each family.
std::vector<Shown> someWindows() {
  return {
      {"extrac", [] () -> QWidget& { return app::windows().show<app::extrac>(); }},
      {"infos", [] () -> QWidget& { return app::windows().show<app::infos>(); }},
      {"cherche_base", [] () -> QWidget& { return app::windows().show<editor::cherche_base>(); }},
      {"Fichier_texte", [] () -> QWidget& { return app::windows().show<sources::Fichier_texte>(); }},
      {"fichier_dossier", [] () -> QWidget& { return app::windows().show<pupils::fichier_dossier>(); }},
      {"UAI", [] () -> QWidget& { return app::windows().show<baseeleves::UAI>(); }},
      {"import_be1d", [] () -> QWidget& { return app::windows().show<transfers::import_be1d>(); }},
  };
}

// F1 pressed in `window`, as the user does: the window active, the key sent to what has focus.
void pressF1(QWidget& window) {
  // A window shortcut only fires in the active window, so the key is sent only after activation is
  // confirmed.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Falls back to the window itself when no widget has focus.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
  QTest::keyClick(target, Qt::Key_F1);
}

class HelpTest : public testsupport::WindowFixture {
 protected:
  // Clears the folder override set by the missing-manual test before the base fixture's own
  // teardown runs.
  void TearDown() override {
    platform::setProgramFolder({});
    WindowFixture::TearDown();
  }
};

TEST_F(HelpTest, F1OpensTheManualFromEveryWindow) {
  // Guards the premise: without a real manual on disk, the loop would exercise the missing-manual
  // path instead.
  ASSERT_TRUE(QFileInfo(platform::manualFile()).isFile()) << platform::manualFile().toStdString();
  for (const Shown& shown : someWindows()) {
    ui_.opened.clear();
    QWidget& window = shown.show();
    pressF1(window);
    EXPECT_EQ(ui_.opened, std::vector<QString>{platform::manualFile()}) << shown.name;
    // Each window is unloaded and its deferred deletions are run before the next one, so no window
    // left over from a previous round can catch the next F1.
    app::windows().unloadAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(HelpTest, AMissingManualIsSaidWithWhereItWasLookedFor) {
  // An empty temporary folder holds no manual, so manualFile now names a file that does not exist.
  platform::setProgramFolder(QString::fromStdString(tmp_.path().string()));
  QWidget& window = app::windows().show<app::infos>();
  pressF1(window);
  EXPECT_TRUE(ui_.opened.empty());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].text.startsWith(QStringLiteral("Le manuel de Quillon est introuvable.")));
  // The path must appear with native separators, as the user would type it.
  EXPECT_TRUE(ui_.messages[0].text.contains(QDir::toNativeSeparators(platform::manualFile())));
  EXPECT_EQ(ui_.messages[0].icon, platform::Icon::Exclamation);
}

}  // namespace
