#include "platform/pick_list.h"

#include <QKeyEvent>

namespace platform {

void PickList::focusInEvent(QFocusEvent* event) {
  if (currentIndex().isValid()) {
    QListWidget::focusInEvent(event);
    return;
  }
  // The item view's own handler would make the first item current: only the focus frame is
  // drawn, and the current item waits for a click or a key.
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

namespace {

void toggle(QListWidgetItem* item) {
  item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

class SpaceTicks : public QObject {
 public:
  explicit SpaceTicks(QListWidget* list) : QObject(list), list_(list) {}
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier) return false;
    if (QListWidgetItem* item = list_->currentItem()) toggle(item);
    return true;
  }

 private:
  QListWidget* list_;
};

}  // namespace

void tickOnClickOrSpace(QListWidget* list) {
  QObject::connect(list, &QListWidget::itemClicked, list, [list](QListWidgetItem* item) {
    toggle(item);
    list->setCurrentItem(item);
  });
  list->installEventFilter(new SpaceTicks(list));  // owned by the list
}

}  // namespace platform
