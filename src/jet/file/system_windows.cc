#include "jet/file/system_windows.h"

#include "jet/util/paths.h"

#include <cerrno>

namespace jet::win {

std::wstring widePath(const std::string& utf8) { return fsPath(utf8).wstring(); }

std::string reason(DWORD err) {
  if (err == ERROR_DISK_FULL || err == ERROR_HANDLE_DISK_FULL) return "disque plein";
  if (err == ERROR_FILE_TOO_LARGE) return "taille de fichier maximale atteinte";
  if (err == ERROR_ACCESS_DENIED) return "accès refusé";
  if (err == ERROR_WRITE_PROTECT) return "support protégé en écriture";
  if (err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION) return "fichier ouvert par un autre programme";
  if (err == ERROR_NOT_READY) return "lecteur non prêt";
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out;
  if (n > 0 && text) {
    std::wstring w(text, n);
    while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r' || w.back() == L'.' || w.back() == L' ')) w.pop_back();
    out = utf8Path(std::filesystem::path(w));
  }
  if (text) LocalFree(text);
  return out.empty() ? "erreur système " + std::to_string(err) : out;
}

int errnoOf(DWORD err) {
  switch (err) {
    case ERROR_SUCCESS: return 0;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_INVALID_NAME: return EINVAL;
    case ERROR_NOT_SUPPORTED: case ERROR_INVALID_FUNCTION: return ENOTSUP;
    case ERROR_TOO_MANY_LINKS: return EMLINK;
    default: return EIO;
  }
}

bool isHeldByAnother(DWORD err) { return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION; }

std::optional<FileStamp> stampOfHandle(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return std::nullopt;
  FileStamp s;
  s.device = info.dwVolumeSerialNumber;
  s.file = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  s.size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // 100 ns ticks since 1601: only compared, never shown.
  s.modifiedNs = int64_t((uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime) * 100;
  s.links = info.nNumberOfLinks;
  s.mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  return s;
}

bool lockWholeFile(HANDLE h, bool exclusive) {
  OVERLAPPED at{};
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  return LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &at) != 0;
}

void unlockWholeFile(HANDLE h) {
  OVERLAPPED at{};
  UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &at);
}

}  // namespace jet::win
