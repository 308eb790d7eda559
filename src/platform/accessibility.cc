#include "platform/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QLabel>
#include <QWidget>

#include "platform/keyboard.h"

namespace platform {

namespace {

// An option or a check box whose action clicks it.
class ClickableOption : public QAccessibleWidget {
 public:
  ClickableOption(QAbstractButton* button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return shownCaption(button()->text());
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    s.pressed = button()->isDown();
    return s;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << toggleAction() << pressAction();
    return names + QAccessibleWidget::actionNames();
  }

  // The Alt letter of its caption, as Qt tells it for its own buttons ("Alt+E"), for the
  // actions that click it.
  QStringList keyBindingsForAction(const QString& name) const override {
    const QKeySequence key = button()->shortcut();
    if ((name == toggleAction() || name == pressAction()) && !key.isEmpty()) return {key.toString()};
    return QAccessibleWidget::keyBindingsForAction(name);
  }

  void doAction(const QString& name) override {
    if (name == toggleAction() || name == pressAction()) {
      if (widget()->isEnabled()) button()->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* optionFactory(const QString& key, QObject* object) {
  auto* button = qobject_cast<QAbstractButton*>(object);
  if (!button) return nullptr;
  if (key == QLatin1String("QRadioButton")) return new ClickableOption(button, QAccessible::RadioButton);
  if (key == QLatin1String("QCheckBox")) return new ClickableOption(button, QAccessible::CheckBox);
  return nullptr;
}

}  // namespace

void installOptionActions() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Consulted before the toolkit's own factories, which were installed with the application.
  QAccessible::installFactory(optionFactory);
}

void describeBy(QWidget* box, QLabel* label) {
  // The buddy also tells the reader which label goes with the box; lists and grids take their
  // name only from the accessible name.
  if (label->parentWidget() == box->parentWidget()) label->setBuddy(box);
  box->setAccessibleName(shownCaption(label->text()).simplified());
}

void describeBy(QWidget* box, const QString& name) { box->setAccessibleName(name); }

QString accessibleName(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface ? iface->text(QAccessible::Name) : QString();
}

}  // namespace platform
