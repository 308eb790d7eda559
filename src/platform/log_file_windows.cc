/*
 * The Windows half of LogFile: open() takes a handle from the file layer's opener and keeps it
 * only for a plain disk file with one name. The other methods work on that handle. append() moves
 * to the end before each write because the handle is not opened in append mode.
 */
#include <windows.h>

#include "jet/file/system_windows.h"
#include "platform/log_file.h"

namespace platform {

namespace {

HANDLE handleOf(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

std::unique_ptr<LogFile> LogFile::open(const QString& path) {
  // Through the file layer's one opener (FILE_FLAG_OPEN_REPARSE_POINT, long paths): a symbolic
  // link or a junction at the name is opened itself, and refused below, instead of what it
  // leads to.
  HANDLE h = jet::win::openNoFollow(path.toStdString(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info{};
  // FILE_TYPE_DISK refuses a device or a pipe, the reparse-point bit refuses a link or junction
  // that was opened itself, and a link count other than 1 refuses a file with other names.
  if (!GetFileInformationByHandle(h, &info) || GetFileType(h) != FILE_TYPE_DISK ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
      info.nNumberOfLinks != 1) {
    CloseHandle(h);
    return nullptr;
  }
  return std::unique_ptr<LogFile>(new LogFile(reinterpret_cast<std::intptr_t>(h)));
}

LogFile::~LogFile() { CloseHandle(handleOf(handle_)); }

qint64 LogFile::size() const {
  LARGE_INTEGER size{};
  return GetFileSizeEx(handleOf(handle_), &size) ? static_cast<qint64>(size.QuadPart) : 0;
}

bool LogFile::truncate() {
  LARGE_INTEGER start{};
  return SetFilePointerEx(handleOf(handle_), start, nullptr, FILE_BEGIN) && SetEndOfFile(handleOf(handle_));
}

bool LogFile::append(const QByteArray& bytes) {
  LARGE_INTEGER none{};
  // Each append starts from the current end of the file, wherever truncate() or an earlier write
  // left the pointer.
  if (!SetFilePointerEx(handleOf(handle_), none, nullptr, FILE_END)) return false;
  const char* at = bytes.constData();
  DWORD left = static_cast<DWORD>(bytes.size());
  while (left > 0) {
    DWORD written = 0;
    if (!WriteFile(handleOf(handle_), at, left, &written, nullptr) || written == 0) return false;
    at += written;
    left -= written;
  }
  return true;
}

bool messagesHaveAConsole() { return false; }

}  // namespace platform
