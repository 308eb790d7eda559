// The life cycle every window follows: one instance per window class, created at its first
// show (its load handler runs then, once), afterwards shown, hidden, or unloaded and later
// created afresh.
//
// How a window plugs in:
//   class coller : public app::Window {
//    public:
//     explicit coller(QWidget* parent = nullptr);   // builds the controls, no data work
//     void onLoad() override;                       // the load handler; runs once per instance
//   };
//   app::windows().show<coller>();    // creates + onLoad() when absent, then shows and raises
//   app::windows().hide<coller>();    // keeps the instance, its controls and variables
//   app::windows().unload<coller>();  // destroys it; the next show builds a new one
//   app::windows().get<coller>();     // the instance, or nullptr when not loaded
// The constructor is called with no argument. A window closed by its own close box is unloaded
// (Qt::WA_DeleteOnClose), as a form closed by its close box is.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <typeindex>

namespace app {

class Window : public QWidget {
  Q_OBJECT

 public:
  explicit Window(QWidget* parent = nullptr);
  // The load handler: runs once, when the registry creates the window, before it is shown.
  virtual void onLoad() {}
  // Places the window in the middle of the screen (or of `owner` when given).
  void centre(const QWidget* owner = nullptr);

 protected:
  // Each showing gives the buttons and menu items that have none a mnemonic (captions set
  // since the last showing included).
  void showEvent(QShowEvent* event) override;
  // Enter presses the default button, Escape the button `retour` (platform/keyboard.h).
  void keyPressEvent(QKeyEvent* event) override;
};

class WindowRegistry {
 public:
  template <class T>
  T& load() {
    if (T* existing = get<T>()) return *existing;
    T* window = new T();  // owned by the registry; freed by unload() or the close box
    add(typeid(T), window);
    window->onLoad();
    return *window;
  }

  template <class T>
  T& show() {
    T& window = load<T>();
    // The load handler may itself have unloaded the window (a window that gives up at once).
    if (get<T>() != &window) return window;
    window.show();
    window.raise();
    window.activateWindow();
    return window;
  }

  template <class T>
  void hide() {
    if (T* window = get<T>()) window->hide();
  }

  template <class T>
  void unload() {
    remove(typeid(T));
  }

  template <class T>
  T* get() {
    return static_cast<T*>(find(typeid(T)));
  }

  // Every window destroyed at once (end of the program, or between test cases).
  void unloadAll();
  // Ends the program at once: every window goes, nothing is asked, nothing saved.
  void end();
  // Replaces what end() does after unloading (tests record it instead of quitting).
  void setEndHandler(std::function<void()> handler);

 private:
  Window* find(std::type_index type);
  void add(std::type_index type, Window* window);
  void remove(std::type_index type);

  std::map<std::type_index, QPointer<Window>> windows_;
  std::function<void()> endHandler_;
};

WindowRegistry& windows();

}  // namespace app
