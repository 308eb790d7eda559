#include "app/window_registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>

#include "app/help.h"
#include "platform/accessibility.h"
#include "platform/keyboard.h"

namespace app {

Window::Window(QWidget* parent) : QWidget(parent, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  // F1 opens the manual from every window, as in any desktop program.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::WindowShortcut);
  connect(help, &QShortcut::activated, this, &openManual);
  platform::installOptionActions();
}

void Window::showEvent(QShowEvent* event) {
  platform::giveMnemonics(this);
  QWidget::showEvent(event);
}

void Window::keyPressEvent(QKeyEvent* event) {
  if (!platform::handleWindowKey(this, event)) QWidget::keyPressEvent(event);
}

void Window::centre(const QWidget* owner) {
  QRect area;
  if (owner && owner->isVisible()) {
    area = owner->frameGeometry();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

Window* WindowRegistry::find(std::type_index type) {
  auto it = windows_.find(type);
  if (it == windows_.end()) return nullptr;
  if (it->second.isNull()) {  // closed by its close box since
    windows_.erase(it);
    return nullptr;
  }
  return it->second.data();
}

void WindowRegistry::add(std::type_index type, Window* window) { windows_[type] = window; }

void WindowRegistry::remove(std::type_index type) {
  Window* window = find(type);
  if (!window) return;
  windows_.erase(type);
  window->hide();
  // The unload often comes from a handler of the window itself (a menu of extrac): the
  // instance goes once that handler has returned, and is already out of the registry.
  window->deleteLater();
}

void WindowRegistry::unloadAll() {
  auto all = std::move(windows_);
  windows_.clear();
  for (auto& [type, window] : all) {
    if (window) {
      window->hide();
      window->deleteLater();
    }
  }
}

void WindowRegistry::end() {
  unloadAll();
  if (endHandler_) {
    endHandler_();
  } else {
    QCoreApplication::exit(0);
  }
}

void WindowRegistry::setEndHandler(std::function<void()> handler) { endHandler_ = std::move(handler); }

WindowRegistry& windows() {
  static WindowRegistry registry;
  return registry;
}

}  // namespace app
