#include "jet/file/system_windows.h"

#include "jet/util/paths.h"

namespace fs = std::filesystem;

namespace jet::win {

std::wstring widePath(const std::string& utf8) { return systemPath(utf8).native(); }

HANDLE openNoFollow(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  return CreateFileW(widePath(path).c_str(), access, share, nullptr, disposition, flags | FILE_FLAG_OPEN_REPARSE_POINT,
                     nullptr);
}

HANDLE openForAttributes(const std::string& path) {
  // Links followed on purpose: nothing is read or written through this handle, only what the
  // name leads to is looked at (as stat() does).
  return CreateFileW(widePath(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

HANDLE openChosenBase(const std::string& path, DWORD share) {
  // Links followed on purpose: the user chose this name, and a link the user made to the school's
  // base leads to it; the file is only read through this handle.
  return CreateFileW(widePath(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

namespace {

// Not in every SDK's headers: a path walk stopped at a symbolic link.
constexpr DWORD kStoppedOnSymlink = 681;

// The system's own text, in the language of Windows.
std::string systemText(DWORD err) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out;
  if (n > 0 && text) {
    std::wstring w(text, n);
    while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r' || w.back() == L'.' || w.back() == L' ')) w.pop_back();
    out = utf8Path(fs::path(w));
  }
  if (text) LocalFree(text);
  return (out.empty() ? std::string("erreur système") : out) + " (" + std::to_string(err) + ")";
}

}  // namespace

SystemFailure failure(DWORD err) {
  switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return {Cause::DiskFull, "disque plein"};
    case ERROR_FILE_TOO_LARGE: return {Cause::FileTooBig, "taille de fichier maximale atteinte"};
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return {Cause::NameTooLong, "nom trop long"};
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY: return {Cause::BadName, "nom refusé par le système de fichiers"};
    case ERROR_ACCESS_DENIED: return {Cause::ReadOnly, "accès refusé"};
    case ERROR_WRITE_PROTECT: return {Cause::ReadOnly, "support protégé en écriture"};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return {Cause::InUse, "fichier ouvert par un autre programme"};
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return {Cause::InTheWay, "un dossier ou un fichier porte déjà ce nom"};
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return {Cause::Missing, "dossier introuvable"};
    case ERROR_FILE_NOT_FOUND: return {Cause::Unknown, "fichier introuvable"};
    case ERROR_CANT_RESOLVE_FILENAME:
    case kStoppedOnSymlink: return {Cause::Link, "un lien symbolique porte ce nom"};
    case ERROR_NOT_READY: return {Cause::Unknown, "lecteur non prêt"};
    case ERROR_CRC:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return {Cause::Unknown, "erreur du disque"};
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_DEV_NOT_EXIST: return {Cause::Unknown, "connexion au partage réseau perdue"};
    case ERROR_SUCCESS: return {Cause::Unknown, "le système n'a pas donné de cause"};
    default: return {Cause::Unknown, systemText(err)};
  }
}

void fail(const SystemFailure& f, const std::string& subject, const std::string& what, const std::string& untouched,
          const ErrorContext& context) {
  if (f.cause == Cause::InUse)
    throw FileFault(kFileInUse, subject + " : le fichier est ouvert par un autre programme ; fermez ce programme, puis recommencez ; " +
                                    untouched + ".", Cause::InUse, context);
  throw FileFault(kDiskIo, subject + " : " + what + " (" + f.reason + ") ; " + untouched + ".", f.cause, context);
}

DWORD moveFile(const std::string& from, const std::string& to, bool replace) {
  const std::wstring source = widePath(from), target = widePath(to);
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(source.c_str(), target.c_str(), flags)) return ERROR_SUCCESS;
    const DWORD err = GetLastError();
    if ((err != ERROR_SHARING_VIOLATION && err != ERROR_ACCESS_DENIED) || attempt == 4) return err;
    Sleep(25u << attempt);  // 375 ms in all
  }
}

bool isHeldByAnother(DWORD err) { return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION; }

bool isLinkTag(DWORD tag) { return tag == 0 || (tag & 0x20000000) != 0; }  // IsReparseTagNameSurrogate

DWORD reparseTagAt(const std::string& path) {
  WIN32_FIND_DATAW found{};
  const HANDLE h = FindFirstFileExW(widePath(path).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (h != INVALID_HANDLE_VALUE) {
    FindClose(h);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? found.dwReserved0 : 0;
  }
  // A folder that may not be listed: the reparse point itself, opened without following it.
  Handle point(openNoFollow(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!point.valid() || !GetFileInformationByHandleEx(point.get(), FileAttributeTagInfo, &tag, sizeof tag)) return 0;
  return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? tag.ReparseTag : 0;
}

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
