#include <sys/wait.h>

#include <cstdlib>

#include "support/test_paths.h"

namespace testsupport {

int exitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

std::string shellQuote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

bool haveCommand(const std::string& name) {
  return std::system(("command -v " + shellQuote(name) + " >/dev/null 2>&1").c_str()) == 0;
}

bool haveLinuxTools() { return true; }

}  // namespace testsupport
