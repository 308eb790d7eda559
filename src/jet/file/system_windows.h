// What the Windows side of the file layer shares: handles, UTF-16 paths, reasons in French.
// Included only by the *_windows.cc files.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "jet/file/durable_file.h"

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

// The UTF-16 form of a UTF-8 path.
std::wstring widePath(const std::string& utf8);
// Why a call failed, from GetLastError()'s number, in French where it matters to the user.
std::string reason(DWORD err);
// The errno value standing for a Windows error, so that the common code gives its reason.
int errnoOf(DWORD err);
// Another process holds the file open in a conflicting way, or holds a byte-range lock on it.
bool isHeldByAnother(DWORD err);
// The stamp of an open file.
std::optional<FileStamp> stampOfHandle(HANDLE h);
// Locks every byte of the file (the whole range a lock can name): fails when any other
// process holds a lock on any part of it.
bool lockWholeFile(HANDLE h, bool exclusive);
void unlockWholeFile(HANDLE h);

}  // namespace jet::win
