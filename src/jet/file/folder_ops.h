// Names inside one folder, handled without ever following a link at the name: what the
// placement of a set of files (file_set.h) and the tidying of a folder need of the system.
// The system's side: folder_ops_posix.cc (lstat, link, rename, flock) and
// folder_ops_windows.cc (attributes, CreateHardLinkW, MoveFileExW with write-through, share modes).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace jet {

enum class EntryType { None, File, Link, Folder, Other };

// What stands at a name, the name itself looked at (a link is a Link, never what it leads to).
struct Entry {
  EntryType type = EntryType::None;
  uint32_t links = 0;     // names of the file
  bool ours = false;      // owned by the user the program runs as (always, on Windows)
  bool readOnly = false;  // no write bit at all, or Windows' read-only attribute
  uint64_t size = 0;
};
Entry entryAt(const std::string& path);

// Each returns 0, or the system error as an errno value (Windows' errors translated), so that
// systemErrorReason() and causeOfSystemError() give the reason.
int linkName(const std::string& existing, const std::string& newName);  // a second name; EEXIST when taken
int renameName(const std::string& from, const std::string& to);          // replaces a file at `to`
int removeName(const std::string& path);                                 // a file, or a link itself
int syncFolder(const std::string& folder);                               // makes its names durable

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
