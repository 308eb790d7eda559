/*
 * Gives every window Alt-letter mnemonics and Enter and Escape handling. mnemonicScopes gathers
 * the entries that share one Alt namespace, and fillScope adds a free letter to each entry that
 * has none. Entries with the fewest letters to choose from choose first. handleWindowKey maps
 * Enter and Escape to push buttons of the same window.
 */
#include "platform/keyboard.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace platform {

namespace {

void setCaption(QObject* entry, const QString& caption) {
  if (auto* button = qobject_cast<QAbstractButton*>(entry)) button->setText(caption);
  if (auto* action = qobject_cast<QAction*>(entry)) action->setText(caption);
}

// Where a '&' may go: before a plain letter or digit (not an accented one, which few keyboards
// reach with Alt), not next to a '&' already there. Word beginnings come first.
std::vector<qsizetype> candidates(const QString& caption) {
  std::vector<qsizetype> initials;
  std::vector<qsizetype> others;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    const QChar c = caption[i];
    // Only ASCII letters and digits qualify. For "Mise à jour" the initials are M and j, and 'à'
    // is skipped.
    if (c.unicode() >= 128 || !c.isLetterOrNumber()) continue;
    if (i > 0 && caption[i - 1] == u'&') continue;
    const bool initial = i == 0 || !caption[i - 1].isLetterOrNumber();
    (initial ? initials : others).push_back(i);
  }
  initials.insert(initials.end(), others.begin(), others.end());
  return initials;
}

// Counts the different upper-case letters a caption could take, which is how fillScope ranks
// entries. "Mise à jour" gives M, I, S, E, J, O, U, R, so 8.
qsizetype distinctLetters(const QString& caption) {
  QSet<QChar> letters;
  for (qsizetype i : candidates(caption)) letters.insert(caption[i].toUpper());
  return letters.size();
}

void addMenuScopes(QMenu* menu, QList<MnemonicScope>& scopes) {
  MnemonicScope scope;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || action->text().isEmpty()) continue;
    scope.entries << action;
    if (QMenu* sub = action->menu()) addMenuScopes(sub, scopes);
  }
  // The menu's own scope is added after the scopes of its submenus, and each menu is a scope
  // separate from its parent's.
  scopes << scope;
}

void fillScope(const MnemonicScope& scope) {
  QSet<QChar> used;
  std::vector<QObject*> waiting;
  // Letters already held by an entry are reserved before any waiting entry chooses.
  for (QObject* entry : scope.entries) {
    const QChar letter = mnemonicOf(captionOf(entry));
    if (letter.isNull())
      waiting.push_back(entry);
    else
      used.insert(letter);
  }
  // A stable sort: entries with the same number of choices keep their order in the scope.
  std::stable_sort(waiting.begin(), waiting.end(), [](const QObject* a, const QObject* b) {
    return distinctLetters(captionOf(a)) < distinctLetters(captionOf(b));
  });
  for (QObject* entry : waiting) {
    QString caption = captionOf(entry);
    // An entry whose letters are all taken keeps its caption unchanged. i indexes the caption
    // before the '&' is inserted, so the mark lands right before the chosen letter.
    for (qsizetype i : candidates(caption)) {
      const QChar letter = caption[i].toUpper();
      if (used.contains(letter)) continue;
      used.insert(letter);
      caption.insert(i, u'&');
      setCaption(entry, caption);
      break;
    }
  }
}

}  // namespace

QChar mnemonicOf(const QString& caption) {
  // A '&' in the last position has nothing after it and gives no mnemonic. For "&&&Fichier" the
  // first pair is skipped and the result is 'F'.
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return caption[i + 1].toUpper();
  }
  return {};
}

QString shownCaption(QString caption) {
  for (qsizetype i = 0; i < caption.size(); ++i)
    if (caption[i] == u'&') caption.remove(i, 1);  // the character after a "&&" stays
  return caption;
}

QString literalCaption(QString text) { return text.replace(u'&', QStringLiteral("&&")); }

QString captionOf(const QObject* entry) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(entry)) return button->text();
  if (const auto* action = qobject_cast<const QAction*>(entry)) return action->text();
  return {};
}

QList<MnemonicScope> mnemonicScopes(QWidget* window) {
  QList<MnemonicScope> scopes;
  MnemonicScope own;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (button->window() == window && !button->text().isEmpty()) own.entries << button;
  for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    if (bar->window() != window) continue;
    for (QAction* action : bar->actions()) {
      if (action->isSeparator() || action->text().isEmpty()) continue;
      own.entries << action;
      if (QMenu* menu = action->menu()) addMenuScopes(menu, scopes);
    }
  }
  // The window's own scope is put first, ahead of the menu scopes gathered while walking its menu
  // bars.
  scopes.prepend(own);
  return scopes;
}

void giveMnemonics(QWidget* window) {
  for (const MnemonicScope& scope : mnemonicScopes(window)) fillScope(scope);
}

// Each widget is chained after the one before it. A list with fewer than two widgets changes
// nothing.
void setTabOrder(std::initializer_list<QWidget*> widgets) {
  QWidget* previous = nullptr;
  for (QWidget* w : widgets) {
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

bool handleWindowKey(QWidget* window, QKeyEvent* event) {
  Qt::KeyboardModifiers modifiers = event->modifiers();
  // The keypad flag is cleared so the keypad's Enter counts like Return. Any other modifier leaves
  // the key to the caller.
  modifiers.setFlag(Qt::KeypadModifier, false);
  if (modifiers != Qt::NoModifier) return false;
  auto usable = [window](const QPushButton* b) { return b->window() == window && b->isVisible() && b->isEnabled(); };
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // The focused push button wins over the default one. Otherwise the first usable default
      // button found among the window's descendants is pressed.
      if (auto* focused = qobject_cast<QPushButton*>(window->focusWidget()); focused && usable(focused)) {
        focused->click();
        return true;
      }
      for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (b->isDefault() && usable(b)) {
          b->click();
          return true;
        }
      }
      return false;
    }
    case Qt::Key_Escape: {
      // Only push buttons whose object name is "retour" answer Escape, and the first usable one is
      // pressed.
      for (QPushButton* b : window->findChildren<QPushButton*>(QStringLiteral("retour"))) {
        if (usable(b)) {
          b->click();
          return true;
        }
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace platform
