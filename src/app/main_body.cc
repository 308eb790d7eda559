#include "app/main_body.h"

namespace app {

namespace {

MainBodyFactory& factory() {
  static MainBodyFactory f;
  return f;
}

// A main window with nothing registered under its menus stays empty but usable.
class EmptyBody : public MainBody {
 public:
  using MainBody::MainBody;
  void mainWindowLoaded() override {}
};

}  // namespace

void setMainBodyFactory(MainBodyFactory f) { factory() = std::move(f); }

MainBody* makeMainBody(QWidget* parent) {
  if (factory()) return factory()(parent);
  return new EmptyBody(parent);  // owned by `parent`
}

}  // namespace app
