/*
 * Implements the shared test helpers: finding the source tree's data and corpus bases, temporary
 * folders that delete themselves, reading and writing whole files, counting output lines and
 * building command lines for run. SamplePrefix lays out a Wine-style prefix inside its own
 * TempDir, then has quillon-mdb write the sample bases into its drive_c.
 */
#include "support/test_paths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

fs::path dataDir() { return fs::path(QUILLON_SOURCE_DIR) / "tests" / "data"; }

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const char* sub : {"corpus/jet3", "corpus/jet4", "corpus/accdb"}) {
    const fs::path dir = dataDir() / sub;
    std::size_t before = files.size();
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".mdb" || e.path().extension() == ".accdb") files.push_back(e.path());
    // Each subfolder is checked on its own by comparing counts, so an empty jet4 folder throws
    // even when jet3 holds bases.
    if (files.size() == before) throw std::runtime_error("no base in " + dir.string());
  }
  // directory_iterator gives no set order; sorting makes every run visit the bases alike.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<fs::path> jetCorpusFiles() {
  std::vector<fs::path> files = corpusFiles();
  std::erase_if(files, [](const fs::path& f) { return f.extension() != ".mdb"; });
  return files;
}

std::vector<uint8_t> fileByteVector(const fs::path& file) {
  const std::string bytes = fileBytes(file);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void writeFileBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

fs::path corpusFile(const std::string& name) { return dataDir() / "corpus" / name; }

fs::path binDir() { return fs::path(QUILLON_BIN_DIR); }

TempDir::TempDir() {
  std::random_device rd;
  // create_directory returns false when the name already exists, so another random number is drawn
  // until a new folder is made.
  for (;;) {
    path_ = fs::temp_directory_path() / ("quillon-test-" + std::to_string(rd()));
    if (fs::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner rights are added first so a folder a test made read-only can still be removed; the
  // error_code keeps the destructor from throwing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

fs::path TempDir::copy(const fs::path& source) const {
  fs::path target = path_ / source.filename();
  fs::copy_file(source, target, fs::copy_options::overwrite_existing);
  // A copy of a read-only corpus file is made writable for tests that modify it.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  return target;
}

static std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string fileBytes(const fs::path& file) { return slurp(file); }

std::size_t lineCount(const std::string& text) {
  std::size_t n = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  // For example "a\nb" counts 2, "a\n" counts 1 and "" counts 0.
  return n + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

CommandResult runProgram(const std::vector<std::string>& programAndArguments) {
  std::string line;
  for (const std::string& a : programAndArguments) line += (line.empty() ? "" : " ") + shellQuote(a);
  return run(line);
}

CommandResult writeSamples(const fs::path& dir, const std::string& more) {
  std::string line = shellQuote(quillonMdb().string()) + " sample " + shellQuote(dir.string());
  if (!more.empty()) line += " " + more;
  return run(line);
}

SamplePrefix::SamplePrefix(const std::string& more) {
  fs::create_directories(drive());
  fs::create_directories(dir_.path() / "dosdevices");
  // The relative target resolves from dosdevices, so c: reaches drive_c inside the prefix.
  fs::create_directory_symlink("../drive_c", dir_.path() / "dosdevices" / "c:");
  const CommandResult made = writeSamples(drive(), more);
  // Success needs both a zero exit and the Orvaline base on disk.
  ok_ = made.status == 0 && fs::exists(drive() / "ORVALINE" / "ORVALINE.MDB");
  error_ = made.err;
}

}  // namespace testsupport
