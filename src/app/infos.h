// What the program is for, and whom to write to.
#pragma once

#include "app/window_registry.h"

namespace app {

class infos : public Window {
  Q_OBJECT

 public:
  explicit infos(QWidget* parent = nullptr);
  void onLoad() override;
};

}  // namespace app
