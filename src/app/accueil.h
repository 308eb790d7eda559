// The splash: shown first, it gives way to the main window after three seconds or at a click.
// It stays loaded (hidden) for the whole run.
#pragma once

#include "app/window_registry.h"

class QTimer;

namespace app {

class Accueil : public Window {
  Q_OBJECT

 public:
  explicit Accueil(QWidget* parent = nullptr);

  QTimer& timer1() { return *timer1_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void timerTick();
  void showMainWindow();

  QTimer* timer1_;
};

}  // namespace app
