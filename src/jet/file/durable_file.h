// Putting a whole file in place durably: the one way the engine writes a base to disk, whether
// it makes a new base or commits changes to an existing one.
//
//   DurableFile out(target, Placement::Replace, "Base « x.mdb »", "la base n'a pas été modifiée", faults);
//   out.write(bytes) ...;       // into ".x.mdb.quillon-tmp-NNNNNN" beside the target
//   out.setMode(mode);          // the new file's permissions (and owner, where allowed)
//   auto placed = out.place();  // fsync, rename into place, fsync the folder
//
// Until place() returns, the target is untouched: any failure (a FileFault: Error 3043 with
// the system's cause, the message naming what failed and saying what is left) removes the temporary file, and a process that
// dies leaves at worst the temporary file, which sweepTemporaryFiles() removes at the next
// open under the base's lock. A write beyond the process's file-size limit fails with EFBIG
// like any other write error, rather than ending the process with SIGXFSZ.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "jet/file/file_fault.h"
#include "jet/util/error.h"

namespace jet {

// Test hooks: make the n-th write or sync fail (1-based; 0 = never), or call `atStep` before
// each of them (a test may end the process there to play a crash).
struct FaultPlan {
  int failWrite = 0;
  int failSync = 0;
  int error = 0;   // the system error the failure plays (ENOSPC for a full disk); 0 = EIO
  int writes = 0;  // counted by the writer
  int syncs = 0;
  std::function<void(const char* what, int n)> atStep;
};

enum class Placement {
  Replace,    // rename over the existing file
  CreateNew,  // appear under the name only if nothing holds it yet (Error 3204 otherwise)
  ReplaceFile,  // as Replace, but a symbolic link or a folder at the name is refused (3204),
                // so that nothing is ever written through a link planted there
};

class DurableFile {
 public:
  // Creates the temporary file beside `target`. `subject` opens every message ("Base « x »"),
  // `untouched` ends those of failures before the placement ("la base n'a pas été modifiée").
  DurableFile(std::string target, Placement placement, std::string subject, std::string untouched,
              FaultPlan* faults = nullptr);
  ~DurableFile();  // removes the temporary file unless placed
  DurableFile(const DurableFile&) = delete;
  DurableFile& operator=(const DurableFile&) = delete;

  void write(std::span<const uint8_t> bytes);
  // Permission bits, and the owner when it differs from ours and we may give the file away.
  void setMode(mode_t mode, uid_t owner, gid_t group);
  // Syncs the file, puts it in place and syncs the folder. A failure of the folder sync comes
  // after the placement and cannot undo it: it is returned for the caller to report.
  struct Placed {
    struct stat status;  // of the file now in place
    bool folderSynced;
  };
  Placed place();

 private:
  [[noreturn]] void fail(const std::string& what, int err) const;
  ErrorContext context() const;  // errors name the target file as their base
  void step(bool isWrite);

  std::string target_, temp_, subject_, untouched_;
  Placement placement_;
  FaultPlan* faults_;
  int fd_ = -1;
  bool placed_ = false;
};

// The mode a new file gets from the process's umask, as open() would give it.
mode_t newFileMode();

// SIGXFSZ ignored for the whole process (a handler the program set is kept): a write beyond
// the file-size limit then fails with EFBIG and takes the ordinary error path.
void ignoreFileSizeLimitSignal();

// Removes the temporary files a writer of `target` left when it died before its placement.
// Call it only while holding the base's lock, so that no live writer owns them.
void sweepTemporaryFiles(const std::string& target);

// The prefix of those temporary files' names: ".NAME.quillon-tmp-".
std::string temporaryPrefix(const std::string& target);

// Error 3343 (or 3055 for a folder) unless `path`, after symbolic links, is a regular file:
// a FIFO or a device would block or never end a read. Checked before any open().
void requireRegularFile(const std::string& path, const std::string& name);

}  // namespace jet
