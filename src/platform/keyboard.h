// Keyboard use common to every window: each button, option, check box and menu item reachable
// by Alt and a letter of its caption, Enter for the window's default button, Escape for its way
// back.
//
//   platform::giveMnemonics(window);             // when it is shown: letters for what has none
//   if (platform::handleWindowKey(window, event)) return;   // in its keyPressEvent
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <initializer_list>

class QKeyEvent;
class QObject;
class QWidget;

namespace platform {

// The letter a caption is reached by (the character after a single '&', "&&" being a shown
// '&'), in upper case; a null QChar when it has none.
QChar mnemonicOf(const QString& caption);

// The caption as shown, without its '&' marks.
QString shownCaption(QString caption);

// A text from a base or a file made into a caption that takes no Alt letter: each '&' doubled,
// so that a label with a buddy, a button or a menu item shows "DUPONT & FILS" as typed.
QString literalCaption(QString text);

// The captions that share Alt and a letter: the window's buttons, options and check boxes with
// its menu bars' titles, one scope; each menu's items another. Hidden controls count: they
// keep their letter for when they show. A button's caption and a menu item's text are the
// entries; controls with no caption (a grid's corner button) are left out.
struct MnemonicScope {
  QList<QObject*> entries;  // QAbstractButton or QAction
};
QList<MnemonicScope> mnemonicScopes(QWidget* window);
QString captionOf(const QObject* entry);

// Gives each entry of each scope of `window` that has no mnemonic one that no other entry of its
// scope has: the first letter of a word of its caption when one is free, else another letter or
// digit of it. The captions that leave the fewest choices choose first. Captions that already
// hold a mnemonic keep it; the caption's text is otherwise unchanged.
void giveMnemonics(QWidget* window);

// Tab goes through `widgets` in the order given (the order they are seen in), after the
// controls that come before the first of them.
void setTabOrder(std::initializer_list<QWidget*> widgets);

// Enter and Return press the focused push button, else the window's visible and enabled default
// button; Escape presses its visible and enabled button `retour`. True when the key was used.
bool handleWindowKey(QWidget* window, QKeyEvent* event);

}  // namespace platform
