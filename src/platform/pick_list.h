// A list box whose current item is only ever the one the user clicked or reached with the keys.
// Qt's views make their first item current when they take the keyboard focus (by Tab, for
// instance): in a list that chooses a field or an operator, that would choose one the user
// never picked.
#pragma once

#include <QListWidget>

namespace platform {

class PickList : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

// A list of check boxes ticked by the program rather than by Qt's own check box: a click
// anywhere on an item ticks or unticks it, as does the space bar on the current item, so that
// the keyboard alone can tick; the item clicked becomes the current one. One click or one key
// is one change.
void tickOnClickOrSpace(QListWidget* list);

}  // namespace platform
