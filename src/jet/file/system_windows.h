// What the Windows side of the file layer shares: handles, long UTF-16 paths, the causes of
// failures and their reasons in French, links told apart from other reparse points.
// Included only by *_windows.cc files: the file layer's, and those of other libraries that
// open a file by name.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "jet/file/durable_file.h"
#include "jet/file/file_fault.h"
#include "jet/file/file_system.h"

namespace jet::win {

// A HANDLE closed on every path out.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }
  HANDLE release() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }
  void reset(HANDLE h = INVALID_HANDLE_VALUE) {
    if (valid()) CloseHandle(h_);
    h_ = h;
  }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

// The form every call of the Windows half takes: UTF-16, whole, long (jet::systemPath).
std::wstring widePath(const std::string& utf8);

// The one way the file layer opens a file or a folder by name: the name itself, a symbolic
// link or a junction planted there never followed (FILE_FLAG_OPEN_REPARSE_POINT); the caller
// checks what it opened. `flags` adds attributes and other flags (FILE_FLAG_BACKUP_SEMANTICS
// for a folder).
HANDLE openNoFollow(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0);
// What `path` leads to, links followed, opened to read its attributes and nothing else (as
// stat() looks through a link): the stamp, the type or the folder of a base the user chose.
HANDLE openForAttributes(const std::string& path);
// The base the user chose, for reading, where its name leads: the engine holds the base the
// user reached, through a link the user made (POSIX systems open its resolved path).
HANDLE openChosenBase(const std::string& path, DWORD share);

// Why a call failed, from GetLastError()'s number alone: the cause the windows name, and a
// French reason for the engine's messages ("disque plein", "fichier en lecture seule"...).
// jet::failureOf() tells more apart with what stands at the name.
SystemFailure failure(DWORD err);
// Throws the FileFault of a failure to make, write or place a file: "SUBJECT : WHAT (REASON) ;
// UNTOUCHED." (3043), or 3045 when another program holds the file.
[[noreturn]] void fail(const SystemFailure& f, const std::string& subject, const std::string& what,
                       const std::string& untouched, const ErrorContext& context);
// MoveFileExW with MOVEFILE_WRITE_THROUGH (and `replace`: MOVEFILE_REPLACE_EXISTING): 0 when
// moved, else GetLastError()'s number. A file just written is often opened for a moment by an
// antivirus or an indexer, which makes the rename fail: it is tried again for a little while.
DWORD moveFile(const std::string& from, const std::string& to, bool replace);
// Another process holds the file open in a conflicting way, or holds a byte-range lock on it.
bool isHeldByAnother(DWORD err);

// Whether a reparse point of this tag stands for another name (a symbolic link, a junction,
// a WSL link), which the file layer never follows; the others (OneDrive's placeholders,
// deduplicated or compressed files) are the files and folders they seem. An unknown tag (0)
// counts as a link: Wine marks a Unix link to a folder so.
bool isLinkTag(DWORD tag);
// The reparse tag of what stands at `path`: 0 when none is known.
DWORD reparseTagAt(const std::string& path);

// The stamp of an open file.
std::optional<FileStamp> stampOfHandle(HANDLE h);
// Locks every byte of the file (the whole range a lock can name): fails when any other
// process holds a lock on any part of it.
bool lockWholeFile(HANDLE h, bool exclusive);
void unlockWholeFile(HANDLE h);

}  // namespace jet::win
