#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>

#include "support/test_paths.h"

namespace testsupport {

namespace {
// A Wine prefix, left in the caller's environment or the default ~/.wine of a machine where
// wine has run, would turn the tests' paths into drive paths: the tests name one that does not
// exist, and those that want a prefix set their own.
[[maybe_unused]] const int kNoCallersPrefix = ::setenv("WINEPREFIX", "/nonexistent-prefix", 1);
}  // namespace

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

std::filesystem::path quillonMdb() { return binDir() / "quillon-mdb"; }

CommandResult run(const std::string& commandLine) {
  TempDir tmp;
  const auto out = tmp.path() / "out", err = tmp.path() / "err";
  const std::string full = commandLine + " >" + shellQuote(out.string()) + " 2>" + shellQuote(err.string());
  CommandResult r;
  r.status = exitStatus(std::system(full.c_str()));
  r.out = fileBytes(out);
  r.err = fileBytes(err);
  return r;
}

std::string mdbTool(const std::string& name) {
  if (!haveCommand(name))
    throw std::runtime_error(name +
                             " is not installed: the cross-checks need it (Debian package mdbtools, "
                             "installed by scripts/test)");
  return name;
}

std::string toolArg(const std::filesystem::path& path) { return path.string(); }

CommandResult runMdbTool(const std::string& name, const std::vector<std::string>& arguments) {
  std::vector<std::string> all{mdbTool(name)};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return runProgram(all);
}

}  // namespace testsupport
