// What the file layer asks of the system by name, never following a link planted at the name:
// what stands there, folders made and listed, second names, renames, removals, folder syncs,
// whole reads. The sets of files (file_set.h), the durable file, the tidying of a folder and
// the windows' safe writes all go through these. The system's side: file_system_posix.cc
// (lstat, mkdir, link, rename, fsync of the folder, flock) and file_system_windows.cc
// (GetFileAttributesW and the reparse tag, CreateDirectoryW, CreateHardLinkW, MoveFileExW with
// MOVEFILE_WRITE_THROUGH, FindFirstFileExW, share modes, all on long paths). std::filesystem is
// not used for these: MinGW's symlink_status() is stat(), which sees neither a symbolic link
// nor a junction, and refuses paths past 260 characters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "jet/file/file_fault.h"

namespace jet {

// The system's own number for why a call failed: errno on POSIX systems, GetLastError()'s on
// Windows; 0 when it did not fail. FaultPlan::error plays these numbers.
using SystemError = int;

enum class EntryType : uint8_t {
  None,    // nothing at the name (or nothing that can be looked at: see Entry::error)
  File,    // a regular file
  Folder,  // a folder
  Link,    // a symbolic link (dangling or not); on Windows also a junction or any reparse
           // point that stands for another name
  Other,   // a FIFO, a device, a socket
};

// What stands at a name, the name itself looked at (a link is a Link, never what it leads to).
struct Entry {
  EntryType type = EntryType::None;
  uint32_t links = 0;     // names of the file
  bool ours = false;      // owned by the user the program runs as (always, on Windows)
  bool readOnly = false;  // no write bit at all, or Windows' read-only attribute
  uint64_t size = 0;
  SystemError error = 0;  // why the name could not be looked at, when type is None
};
Entry entryAt(const std::string& path);

// Whether `path` leads to a folder, links followed.
bool isFolder(const std::string& path);
// Where `path` leads, every link followed: the file a base's commit must replace, so that a
// link the user made to the school's base stays a link and the base itself gets the records.
// `path` itself when it cannot be resolved (the caller's checks then say why).
std::string resolvedPath(const std::string& path);

// Each returns 0 or the system's error; failureOf() says why.
SystemError createFolder(const std::string& path);                               // the one folder; its parent must exist
SystemError linkName(const std::string& existing, const std::string& newName);   // a second name; taken: isNameTaken()
// Replaces a file at `to`. On Windows written through (MOVEFILE_WRITE_THROUGH: nothing is left
// for syncFolder to do), our own readers of `to` let go first, and tried again for a little
// while when a program that opened the new file for a moment (an antivirus, an indexer) holds it.
SystemError renameName(const std::string& from, const std::string& to);
SystemError removeName(const std::string& path);  // a file, or a link itself; never a folder
SystemError syncFolder(const std::string& folder);  // makes its names durable

// A system call's failure: its cause, and the French reason for the engine's messages.
struct SystemFailure {
  Cause cause = Cause::Unknown;
  std::string reason;
};
// Why a call on `path` failed with `err`, told apart with what stands at `path` where the
// system's number alone cannot say (on Windows ERROR_ACCESS_DENIED is a read-only file, a
// folder, a file another program holds or a refused permission); a name too long is told from
// a path too long (tooLongCause).
SystemFailure failureOf(SystemError err, const std::string& path);
// The name asked for is taken (EEXIST, ERROR_ALREADY_EXISTS).
bool isNameTaken(SystemError err);
// The file system gives no file a second name (FAT, some network shares): a copy stands for it.
bool takesNoSecondName(SystemError err);
// What a FaultPlan plays when it gives no number: an input/output error (EIO, ERROR_IO_DEVICE).
extern const SystemError kInputOutputError;

// The names in a folder, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> namesIn(const std::string& folder);

// Reads the regular file at `path` (not through a link, not a FIFO) in pieces of at most 1 MB,
// giving each to `piece`: false when there is no such file or a read fails, or when it is
// larger than `largest`.
bool readWhole(const std::string& path, uint64_t largest,
               const std::function<void(const char* data, size_t size)>& piece);

// Removes the regular file of ours at `path` unless a live program holds it: the writer of a
// temporary file holds it until it is placed or removed (an exclusive flock on POSIX systems;
// on Windows the file is open without sharing deletion). False when it stays.
bool removeIfAbandoned(const std::string& path);

}  // namespace jet
