// Paths and small helpers shared by every test executable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// tests/data in the source tree: the Access-made bases and the golden index keys.
std::filesystem::path dataDir();
// Every .mdb of corpus/jet3 and corpus/jet4 and every .accdb of corpus/accdb, sorted; throws when
// the folders are missing or empty,
// so that a test over the corpus cannot pass by looking at nothing.
std::vector<std::filesystem::path> corpusFiles();
// The Jet 3 and Jet 4 ones alone: the bases the engine also writes into.
std::vector<std::filesystem::path> jetCorpusFiles();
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
// Runs a command line, standard output and error captured: through sh on POSIX systems; on
// Windows the program of the line's first word, without a shell (no pipes or redirections).
CommandResult run(const std::string& commandLine);
// Runs a program with its arguments, on either system.
CommandResult runProgram(const std::vector<std::string>& programAndArguments);
// Quotes an argument for sh, or on Windows as programs split their command line.
std::string shellQuote(const std::string& arg);
// The built quillon-mdb (quillon-mdb.exe on Windows).
std::filesystem::path quillonMdb();
// A file's bytes.
std::string fileBytes(const std::filesystem::path& file);
// The same as a byte vector (a base to open in memory or to damage), and a file written whole.
std::vector<uint8_t> fileByteVector(const std::filesystem::path& file);
void writeFileBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
// The lines of a program's output (the last one counted without its line end).
std::size_t lineCount(const std::string& text);
// The exit status in what std::system returns; -1 for a command that did not exit.
int exitStatus(int systemResult);
bool haveCommand(const std::string& name);
// `name` (mdb-export, mdb-tables, ...), the mdbtools program the cross-checks compare with; throws,
// saying so, when it is not installed: a cross-check never passes by checking nothing. Under
// Wine, the Windows build runs the Linux mdbtools (Wine starts Linux programs too).
std::string mdbTool(const std::string& name);
// A path as mdbtools must be given it: under Wine, the Linux path of a Windows path.
std::string toolArg(const std::filesystem::path& path);
// Runs mdbtools' `name` with its arguments (paths given through toolArg).
CommandResult runMdbTool(const std::string& name, const std::vector<std::string>& arguments);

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
