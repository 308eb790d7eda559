// What the file layer asks of the system by name, never following a link planted at the
// name: what stands there, a folder made, a file put in place of another, a folder's names, a
// file removed. The system's side: file_system_posix.cc (lstat, mkdir, rename and the
// folder's fsync) and file_system_windows.cc (GetFileAttributesW and the reparse tag,
// CreateDirectoryW, MoveFileExW with MOVEFILE_WRITE_THROUGH, FindFirstFileExW, on long paths).
// std::filesystem is not used for these: MinGW's symlink_status() is stat(), which sees
// neither a symbolic link nor a junction, and refuses paths past 260 characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/file/file_fault.h"

namespace jet {

enum class AtName : uint8_t {
  None,    // nothing at the name
  File,    // a regular file
  Folder,  // a folder
  Link,    // a symbolic link (dangling or not); on Windows also a junction or any reparse
           // point that stands for another name
  Other,   // a FIFO, a device, a socket
};

// What stands at `path` itself.
AtName whatIsAt(const std::string& path);

// Whether `path` leads to a folder, links followed.
bool isFolder(const std::string& path);

// A system call's failure: its cause and the French reason for the engine's messages.
struct SystemFailure {
  Cause cause = Cause::Unknown;
  std::string reason;
};

// Makes the one folder `path` (its parent must exist): nullopt when made.
std::optional<SystemFailure> createFolder(const std::string& path);

// Puts the file `from` in place of `to` in the same folder, replacing a file there, for good:
// the rename and the folder's sync on POSIX systems, MoveFileExW with MOVEFILE_WRITE_THROUGH
// on Windows. Our own open readers of `to` are let go first. A rename that fails throws a
// FileFault (3045 when another program holds `to`, else 3043) whose message begins with
// `subject` and ends with `untouched`; a failed sync of the folder comes after the rename and
// is returned (false), as DurableFile::place() does.
bool moveIntoPlace(const std::string& from, const std::string& to, const std::string& subject,
                   const std::string& untouched);

// The names in a folder, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> namesIn(const std::string& folder);

// Removes the file (or the link) `path`, never a folder: false when it could not.
bool removeFile(const std::string& path);

}  // namespace jet
