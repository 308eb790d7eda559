#include "platform/list_fill.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>

namespace platform {

void fillList(QListWidget* list, const QStringList& texts, const std::function<void(QListWidgetItem&)>& dress) {
  list->clear();
  {
    // The model changes unannounced; the reset below tells the view and the reader once.
    const QSignalBlocker quiet(list->model());
    for (const QString& text : texts) {
      auto* item = new QListWidgetItem(text, list);  // owned by the list
      if (dress) dress(*item);
    }
  }
  list->reset();
}

void tickItems(QListWidget* list, int count, bool ticked) {
  count = std::min(count, list->count());
  if (count <= 0) return;
  {
    const QSignalBlocker quiet(list->model());
    for (int i = 0; i < count; ++i) list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  QAbstractItemModel* model = list->model();
  Q_EMIT model->dataChanged(model->index(0, 0), model->index(count - 1, 0), {Qt::CheckStateRole});
}

}  // namespace platform
