// Every window used without a mouse: each button, option, check box and menu item reached by
// Alt and a letter no other control of its window (or menu) uses, Tab through the controls in
// the order they are seen, Enter for the default button, Escape for `retour` and in the
// message boxes.
#include "platform/keyboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/qt_services.h"
#include "support/window_fixture.h"
#include "windows/all_windows.h"

namespace {

using ::testing::ElementsAreArray;
using testsupport::forEachWindow;
using testsupport::WindowCase;

// The named controls of `window` in the order Tab goes through them.
std::vector<std::string> tabOrder(QWidget& window) {
  std::vector<std::string> names;
  // Walks the focus chain once around, from the widget after the window until it loops back to the
  // window.
  for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
    // The chain also passes through widgets of other windows and widgets that Tab cannot reach,
    // and both kinds are skipped.
    if (w->window() != &window || !(w->focusPolicy() & Qt::TabFocus)) continue;
    // Unnamed widgets and Qt's internal parts, named qt_..., are left out, so only the window's
    // own controls are compared.
    if (w->objectName().isEmpty() || w->objectName().startsWith(QStringLiteral("qt_"))) continue;
    names.push_back(w->objectName().toStdString());
  }
  return names;
}

// Adds nothing to WindowFixture, which supplies ui_ and tmp_.
class KeyboardTest : public testsupport::WindowFixture {};

TEST_F(KeyboardTest, EachWindowsCaptionsHaveTheirOwnMnemonic) {
  forEachWindow([](const WindowCase&, app::Window& window) {
    // A window can have several scopes, its controls and each menu, and a letter only has to be
    // unique within its own scope.
    const QList<platform::MnemonicScope> scopes = platform::mnemonicScopes(&window);
    EXPECT_FALSE(scopes.isEmpty());
    for (const platform::MnemonicScope& scope : scopes) {
      // Maps each letter already used to the caption that took it, so a duplicate can be reported
      // with both captions.
      std::map<QChar, QString> taken;
      for (QObject* entry : scope.entries) {
        const QString caption = platform::captionOf(entry);
        const QChar letter = platform::mnemonicOf(caption);
        EXPECT_FALSE(letter.isNull()) << entry->objectName().toStdString()
                                      << " has no mnemonic: " << caption.toStdString();
        // A missing letter has already failed the test; skipping it keeps every such entry from
        // also being reported as a duplicate of the null character.
        if (letter.isNull()) continue;
        // emplace leaves an existing entry in place and returns false, so it->second is the first
        // caption that took the letter.
        const auto [it, fresh] = taken.emplace(letter, caption);
        EXPECT_TRUE(fresh) << "Alt+" << QString(letter).toStdString() << " for both \"" << it->second.toStdString()
                           << "\" and \"" << caption.toStdString() << "\"";
      }
    }
  });
}

TEST_F(KeyboardTest, TabFollowsTheOrderOfTheControlsOnScreen) {
  forEachWindow([](const WindowCase& c, app::Window& window) {
    // The expected order is listed for each window in its case, as the controls appear on screen.
    std::vector<std::string> expected(c.tabOrder.begin(), c.tabOrder.end());
    EXPECT_THAT(tabOrder(window), ElementsAreArray(expected));
  });
}

TEST_F(KeyboardTest, EscapePressesRetourInEverySecondaryWindow) {
  forEachWindow([](const WindowCase&, app::Window& window) {
    // Only windows with a retour button are treated as secondary, so the main window is skipped.
    if (!window.findChild<QPushButton*>(QStringLiteral("retour"))) return;
    // The QPointer becomes null if Escape unloads and deletes the window, so either hiding or
    // deleting passes.
    const QPointer<app::Window> watched(&window);
    // From the control that has the focus, as the user presses it.
    QWidget* focused = window.focusWidget();
    QTest::keyClick(focused ? focused : &window, Qt::Key_Escape);
    // Runs deferred deletions so that a window unloaded by Escape is really destroyed and the
    // QPointer clears.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull() || !watched->isVisible()) << "still shown after Escape";
  });
}

TEST_F(KeyboardTest, EnterInATextBoxPressesTheDefaultButton) {
  // Loaded but not shown, so that UAI has a window to pass its code to, read back below through
  // Label4.
  baseeleves::ExportWindow& exporter = app::windows().load<baseeleves::base_eleve_2>();
  baseeleves::UAI& uai = app::windows().show<baseeleves::UAI>();
  QTest::keyClicks(uai.Text1, QStringLiteral("0251234A"));
  // Return in the text box presses the default button, which hides UAI and writes the code into
  // the exporter.
  QTest::keyClick(uai.Text1, Qt::Key_Return);
  EXPECT_FALSE(uai.isVisible());
  EXPECT_EQ(exporter.Label4->text(), QStringLiteral("0251234A"));
}

TEST_F(KeyboardTest, TheSpaceBarTicksThePupilTheKeysReached) {
  // Two CRLF-ended lines, written in binary so the line ends are kept as they are, give two list
  // items.
  const std::filesystem::path file = tmp_.path() / "eleves.txt";
  std::ofstream(file, std::ios::binary) << "DUPONT Jean\r\nMARTIN Léa\r\n";
  auto& w = app::windows().show<pupils::fichier_dossier>();
  // Queued as the answer the scripted file dialog returns when the menu asks for a file.
  ui_.fileAnswers.push_back(QString::fromStdString(file.string()));
  w.findChild<QAction*>(QStringLiteral("mnufichiertexte"))->trigger();
  auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
  ASSERT_EQ(list->count(), 2);
  list->setFocus();
  // Focus alone makes no row current, so the first Down makes row 0 current and the second makes
  // row 1 current; Space then ticks row 1 only.
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
  // A second Space on the same row unticks it.
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
}

// A value from a base in the input box's prompt, whose label has the text box as buddy: "&" is
// shown as typed, not taken for an Alt letter.
TEST(InputBoxPrompt, ShowsAnAmpersandAsTyped) {
  // A value with runs of spaces and an '&' inside it; both must reach the label exactly as typed.
  const QString prompt = QStringLiteral("209   DUPONT & FILS    autoriteParentale");
  QInputDialog dialog;
  platform::prepareInputDialog(dialog, prompt, QStringLiteral("Saisie des données manquantes"));
  dialog.show();
  QLabel* label = nullptr;
  // The prompt label is the one whose buddy is set, namely the input box.
  for (QLabel* l : dialog.findChildren<QLabel*>())
    if (l->buddy()) label = l;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(platform::shownCaption(label->text()), prompt);
  // No Alt letter is found, so the '&' was shown as text rather than read as a marker.
  EXPECT_TRUE(platform::mnemonicOf(label->text()).isNull());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Saisie des données manquantes"));
}

TEST(MessageBoxKeys, EscapeAnswersNoOrCancelAndEnterTheDefault) {
  struct Case {
    platform::Buttons buttons;
    QMessageBox::StandardButton escape;
    QMessageBox::StandardButton enter;
  };
  // Escape answers No or Cancel, or Ok when Ok is the only button; Enter answers the default,
  // which is No only for YesNoDefaultNo.
  const Case cases[] = {
      {platform::Buttons::Ok, QMessageBox::Ok, QMessageBox::Ok},
      {platform::Buttons::OkCancel, QMessageBox::Cancel, QMessageBox::Ok},
      {platform::Buttons::YesNo, QMessageBox::No, QMessageBox::Yes},
      {platform::Buttons::YesNoDefaultNo, QMessageBox::No, QMessageBox::No},
  };
  for (const Case& c : cases) {
    // A fresh box is built for each key, because each key press closes the box.
    for (const auto& [key, expected] : {std::pair{Qt::Key_Escape, c.escape}, std::pair{Qt::Key_Return, c.enter}}) {
      QMessageBox box;
      platform::prepareMessageBox(box, QStringLiteral("?"), {}, c.buttons, platform::Icon::Question);
      std::set<QChar> letters;
      // Each button's letter must be new within the box, and insert's second value is false on a
      // repeat.
      for (QAbstractButton* b : box.buttons()) EXPECT_TRUE(letters.insert(platform::mnemonicOf(b->text())).second);
      box.show();
      QTest::keyClick(&box, key);
      // standardButton maps the button the key pressed back to its standard value for the
      // comparison.
      EXPECT_EQ(box.standardButton(box.clickedButton()), expected) << static_cast<int>(c.buttons) << " key " << key;
      EXPECT_FALSE(box.isVisible());
    }
  }
}

}  // namespace
