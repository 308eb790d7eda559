#include <cstdlib>

#include "support/test_paths.h"

namespace testsupport {

int exitStatus(int raw) { return raw; }

// cmd.exe passes a double-quoted argument whole; the paths and statements of the tests hold no
// double quote of their own.
std::string shellQuote(const std::string& arg) { return "\"" + arg + "\""; }

bool haveCommand(const std::string& name) {
  return std::system(("where " + shellQuote(name) + " >NUL 2>&1").c_str()) == 0;
}

bool haveLinuxTools() { return false; }

}  // namespace testsupport
