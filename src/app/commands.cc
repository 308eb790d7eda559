#include "app/commands.h"

#include <map>

namespace app {

namespace {

std::map<QString, std::function<void()>>& registry() {
  static std::map<QString, std::function<void()>> commands;
  return commands;
}

}  // namespace

void setCommand(const QString& name, std::function<void()> command) { registry()[name] = std::move(command); }

bool hasCommand(const QString& name) {
  auto it = registry().find(name);
  return it != registry().end() && it->second;
}

void runCommand(const QString& name) {
  auto it = registry().find(name);
  if (it != registry().end() && it->second) {
    // A copy: the command may replace itself, or the window that runs it may go away.
    auto command = it->second;
    command();
  }
}

}  // namespace app
