// Putting a whole file in place durably: the one way the engine writes a base to disk, whether
// it makes a new base or commits changes to an existing one.
//
//   DurableFile out(target, Placement::Replace, "Base « x.mdb »", "la base n'a pas été modifiée", faults);
//   out.write(bytes) ...;       // into ".x.mdb.quillon-tmp-NNNNNN" beside the target
//   out.setMode(mode, owner, group);  // the new file's permissions (and owner, where allowed)
//   auto placed = out.place();  // sync, rename into place, sync the folder
//
// Until place() returns, the target is untouched: any failure (a FileFault: Error 3043 with
// the system's cause, the message naming what failed and saying what is left) removes the temporary file, and a process that
// dies leaves at worst the temporary file, which sweepTemporaryFiles() removes at the next
// open under the base's lock. A write beyond the process's file-size limit fails with EFBIG
// like any other write error, rather than ending the process with SIGXFSZ.
//
// The system's side lives in durable_file_posix.cc (open, fsync, rename, fsync of the folder)
// and durable_file_windows.cc (CreateFileW, FlushFileBuffers, MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, UTF-16 paths).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "jet/file/file_fault.h"
#include "jet/util/error.h"

namespace jet {

// Test hooks: make the n-th write, sync or rename fail (1-based; 0 = never), or call `atStep`
// before each of them (a test may end the process there to play a crash). Renames count every
// change of a name: a placement, a backup's link, a put-back, the removal of a set's record.
struct FaultPlan {
  int failWrite = 0;
  int failSync = 0;
  int failRename = 0;
  int error = 0;   // the system error the failure plays (ENOSPC for a full disk); 0 = EIO
  int writes = 0;  // counted by the writer
  int syncs = 0;
  int renames = 0;
  std::function<void(const char* what, int n)> atStep;
};

enum class Step { Write, Sync, Rename };
// Counts one step of `faults` (none: nothing to do) and calls its atStep: the system error the
// step must play, or 0 when it goes on.
int playStep(FaultPlan* faults, Step step);

// POSIX permission bits; on Windows only the write bits count (none: the read-only attribute).
using FileMode = uint32_t;
// A POSIX user or group id; Windows has none to give, and ignores them.
using OwnerId = uint32_t;

// What tells one state of a file on disk from another: a write or a rename by another program
// changes it.
struct FileStamp {
  uint64_t device = 0;
  uint64_t file = 0;  // inode, or Windows' file index
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  uint32_t links = 1;  // hard links to the file
  FileMode mode = 0;
  OwnerId owner = 0, group = 0;
  // Same file, same content as far as the system tells.
  bool sameState(const FileStamp& o) const {
    return device == o.device && file == o.file && size == o.size && modifiedNs == o.modifiedNs;
  }
};

// The stamp of the file at `path`, after symbolic links; nullopt when there is none to read.
std::optional<FileStamp> stampOf(const std::string& path);

enum class Placement {
  Replace,    // rename over the existing file
  CreateNew,  // appear under the name only if nothing holds it yet (Error 3204 otherwise)
  ReplaceUnlessLink,  // as Replace, but a symbolic link or a folder at the name is refused (3204),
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
  void setMode(FileMode mode, OwnerId owner, OwnerId group);
  // Syncs the file, puts it in place and syncs the folder. A failure of the folder sync comes
  // after the placement and cannot undo it: it is returned for the caller to report.
  struct Placed {
    FileStamp stamp;  // of the file now in place
    bool folderSynced;
    int folderError = 0;  // why the folder's sync failed (an errno value)
  };
  Placed place();

 private:
  [[noreturn]] void fail(const std::string& what, const std::string& reason, Cause cause = Cause::Unknown) const;
  [[noreturn]] void refuseExisting() const;  // CreateNew found the name taken: by a link, a folder or a file
  void refuseLinkOrFolder() const;           // ReplaceUnlessLink's last check before the rename
  // What stands at the target's name, links refused (3204, naming the link).
  std::filesystem::file_type typeAtTarget() const;
  static std::string temporaryPrefixFor(const std::string& target);  // folder and name prefix
  ErrorContext context() const;  // errors name the target file as their base
  Cause causeFor(int err) const;  // the cause of a system error, a name too long told from a path
  void step(Step s);

  std::string target_, temp_, subject_, untouched_;
  Placement placement_;
  FaultPlan* faults_;
  std::intptr_t file_ = -1;  // the temporary file: a descriptor, or a Windows HANDLE
  bool placed_ = false;
};

// The mode a new file gets from the process's umask, as open() would give it.
FileMode newFileMode();
// Who the process runs as: the owner and group a new file gets.
OwnerId processOwner();
OwnerId processGroup();

// SIGXFSZ ignored for the whole process (a handler the program set is kept): a write beyond
// the file-size limit then fails with EFBIG and takes the ordinary error path. Nothing to do on
// systems without the signal.
void ignoreFileSizeLimitSignal();

// The French reason shown for a system error number (errno): "disque plein", "nom trop long"…
std::string systemErrorReason(int err);

// Removes the temporary files a writer of `target` left when it died before its placement.
// Call it only while holding the base's lock, so that no live writer owns them.
void sweepTemporaryFiles(const std::string& target);

// The prefix of those temporary files' names: ".NAME.quillon-tmp-".
std::string temporaryPrefix(const std::string& target);

// Error 3343 (or 3055 for a folder) unless `path`, after symbolic links, is a regular file:
// a FIFO or a device would block or never end a read. Checked before any open().
void requireRegularFile(const std::string& path, const std::string& name);

}  // namespace jet
