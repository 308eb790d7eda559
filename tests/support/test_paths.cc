#include "support/test_paths.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace testsupport {

fs::path jetDir() {
  if (const char* env = std::getenv("QUILLON_SHARED_DIR")) return fs::path(env) / "jet";
  return fs::path(QUILLON_SHARED_DIR) / "jet";
}

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const char* sub : {"corpus/jet3", "corpus/jet4"}) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(jetDir() / sub, ec))
      if (e.path().extension() == ".mdb") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

fs::path corpusFile(const std::string& name) { return jetDir() / "corpus" / name; }

fs::path binDir() { return fs::path(QUILLON_BIN_DIR); }

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    path_ = fs::temp_directory_path() / ("quillon-test-" + std::to_string(rd()));
    if (fs::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

fs::path TempDir::copy(const fs::path& source) const {
  fs::path target = path_ / source.filename();
  fs::copy_file(source, target, fs::copy_options::overwrite_existing);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  return target;
}

static std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

CommandResult run(const std::string& commandLine) {
  TempDir tmp;
  fs::path out = tmp.path() / "out", err = tmp.path() / "err";
  std::string full = commandLine + " >" + shellQuote(out.string()) + " 2>" + shellQuote(err.string());
  int raw = std::system(full.c_str());
  CommandResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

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

}  // namespace testsupport
