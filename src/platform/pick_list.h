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

}  // namespace platform
