// Filling a list box in one step. Added one by one, each item is announced on its own to the
// views and, with a screen reader's bridge on, to the reader: five thousand items took about a
// minute to settle. Filled here, the list is rebuilt once, as after a model reset.
//   platform::fillList(List1, names);
//   platform::fillList(List1, labels, [](QListWidgetItem& item) { item.setCheckState(Qt::Unchecked); });
#pragma once

#include <QStringList>
#include <functional>

class QListWidget;
class QListWidgetItem;

namespace platform {

// Replaces the items of `list` by one per text, each first given its flags, check state or
// tip by `dress` when given. No current item, nothing selected; no itemChanged for the fill.
void fillList(QListWidget* list, const QStringList& texts,
              const std::function<void(QListWidgetItem&)>& dress = {});

// Ticks or unticks items 0 to count - 1 of `list` in one step, told to the views and the
// reader as one change.
void tickItems(QListWidget* list, int count, bool ticked);

}  // namespace platform
