#include "platform/pick_list.h"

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

}  // namespace platform
