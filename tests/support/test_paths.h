// Paths and small helpers shared by every test executable.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// tests/data in the source tree: the Access-made bases and the golden index keys.
std::filesystem::path dataDir();
// Every .mdb of corpus/jet3 and corpus/jet4, sorted; throws when the folders are missing or empty,
// so that a test over the corpus cannot pass by looking at nothing.
std::vector<std::filesystem::path> corpusFiles();
std::filesystem::path corpusFile(const std::string& name);  // "jet3/testV1997.mdb"
// Folder of the built executables (quillon-mdb, quillon).
std::filesystem::path binDir();

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Copies `source` into the folder (writable) and returns the copy's path.
  std::filesystem::path copy(const std::filesystem::path& source) const;

 private:
  std::filesystem::path path_;
};

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};
// Runs a shell command line; standard output and error are captured.
CommandResult run(const std::string& commandLine);
// Quotes an argument for the shell (sh, or cmd.exe on Windows).
std::string shellQuote(const std::string& arg);
// The exit status in what std::system returns; -1 for a command that did not exit.
int exitStatus(int systemResult);
bool haveCommand(const std::string& name);
// `name` (mdb-export, mdb-tables, ...), the mdbtools command the cross-checks compare with; throws,
// saying so, when it is not installed: a cross-check never passes by checking nothing.
std::string mdbTool(const std::string& name);

// Whether this system has what the cross-checks run beside the engine: mdbtools (Linux
// programs) and a POSIX shell with its utilities. Windows has neither: its build leaves those
// cross-checks to the Linux build and runs everything else.
bool haveLinuxTools();
#define QUILLON_NEEDS_LINUX_TOOLS()      \
  if (!testsupport::haveLinuxTools()) \
  GTEST_SKIP() << "cross-check with mdbtools through a POSIX shell: run by the Linux build"

// Runs `quillon-mdb sample DIR` (and `more` arguments, "--pupils 5000"): the sample bases
// DIR/ORVALINE/ORVALINE.MDB and DIR/LISEBEL/LISEBEL.MDB, and their companion files.
CommandResult writeSamples(const std::filesystem::path& dir, const std::string& more = {});

// A Wine-style prefix whose c: (dosdevices/c: -> ../drive_c) holds the sample bases, where the
// Orvaline and Lisebel presets find them once WINEPREFIX names root().
class SamplePrefix {
 public:
  explicit SamplePrefix(const std::string& more = {});
  // The sample bases were written.
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path drive() const { return dir_.path() / "drive_c"; }

 private:
  TempDir dir_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace testsupport
