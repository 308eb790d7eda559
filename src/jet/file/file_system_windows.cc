#include <vector>

#include "jet/file/file_system.h"
#include "jet/file/page_source.h"
#include "jet/file/system_windows.h"
#include "jet/util/error.h"
#include "jet/util/paths.h"

namespace fs = std::filesystem;

namespace jet {

const SystemError kInputOutputError = ERROR_IO_DEVICE;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD attributesOf(const std::string& path) { return GetFileAttributesW(win::widePath(path).c_str()); }

}  // namespace

Entry entryAt(const std::string& path) {
  Entry e;
  const std::wstring wide = win::widePath(path);
  if (wide.rfind(L"\\\\.\\", 0) == 0) {  // a device: NUL, COM1...
    e.type = EntryType::Other;
    return e;
  }
  // GetFileAttributesW looks at the name itself: a link's own attributes, never its target's.
  const DWORD a = GetFileAttributesW(wide.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) {
    e.error = static_cast<SystemError>(GetLastError());
    // A file another program holds so that not even its attributes can be read is still a file.
    if (e.error == ERROR_SHARING_VIOLATION) e.type = EntryType::File;
    return e;
  }
  // Only a reparse point that stands for another name is a link: OneDrive's placeholders,
  // deduplicated or compressed files are the files they seem.
  e.type = (a & FILE_ATTRIBUTE_REPARSE_POINT) && win::isLinkTag(win::reparseTagAt(path)) ? EntryType::Link
           : (a & FILE_ATTRIBUTE_DIRECTORY)                                             ? EntryType::Folder
           : (a & FILE_ATTRIBUTE_DEVICE)                                                ? EntryType::Other
                                                                                        : EntryType::File;
  e.ours = true;
  e.readOnly = (a & FILE_ATTRIBUTE_READONLY) != 0;
  win::Handle h(win::openNoFollow(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  BY_HANDLE_FILE_INFORMATION info{};
  if (h.valid() && GetFileInformationByHandle(h.get(), &info)) {
    e.links = info.nNumberOfLinks;
    e.size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  }
  if (e.type == EntryType::File && h.valid() && GetFileType(h.get()) != FILE_TYPE_DISK) e.type = EntryType::Other;
  return e;
}

bool isFolder(const std::string& path) {
  // Opened as a folder (FILE_FLAG_BACKUP_SEMANTICS), which follows a link to what it leads to.
  win::Handle h(win::openForAttributes(path));
  BY_HANDLE_FILE_INFORMATION info{};
  return h.valid() && GetFileInformationByHandle(h.get(), &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

SystemError createFolder(const std::string& path) {
  return CreateDirectoryW(win::widePath(path).c_str(), nullptr) ? 0 : static_cast<SystemError>(GetLastError());
}

SystemError linkName(const std::string& existing, const std::string& newName) {
  return CreateHardLinkW(win::widePath(newName).c_str(), win::widePath(existing).c_str(), nullptr)
             ? 0
             : static_cast<SystemError>(GetLastError());
}

SystemError renameName(const std::string& from, const std::string& to) {
  // Our own readers of the file would make the rename fail as another program's would.
  releaseReaders(to);
  // MOVEFILE_WRITE_THROUGH returns once the rename is on disk: it stands for the folder's
  // sync of POSIX systems.
  return static_cast<SystemError>(win::moveFile(from, to, true));
}

SystemError removeName(const std::string& path) {
  return DeleteFileW(win::widePath(path).c_str()) ? 0 : static_cast<SystemError>(GetLastError());
}

// Every rename of the file layer is written through: nothing is left to sync.
SystemError syncFolder(const std::string&) { return 0; }

SystemFailure failureOf(SystemError code, const std::string& path) {
  const DWORD err = static_cast<DWORD>(code);
  if (err == ERROR_ACCESS_DENIED) {
    const DWORD a = attributesOf(path);
    if (a == INVALID_FILE_ATTRIBUTES) return {Cause::ReadOnly, "accès refusé : le dossier n'accepte pas de nouveau fichier"};
    if (a & FILE_ATTRIBUTE_DIRECTORY) return {Cause::InTheWay, "un dossier porte ce nom"};
    if (a & FILE_ATTRIBUTE_READONLY) return {Cause::ReadOnlyFile, "fichier en lecture seule"};
    // A file we may not replace: held by a program that shares no deletion (Access, an
    // antivirus), or refused to us by its permissions.
    win::Handle h(win::openNoFollow(path, DELETE, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    if (h.valid() || win::isHeldByAnother(GetLastError())) return win::failure(ERROR_SHARING_VIOLATION);
    return {Cause::ReadOnly, "accès refusé : vous n'avez pas le droit de remplacer ce fichier"};
  }
  if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) {
    // Wine says "not found" for a name past the file systems' limit of 255.
    if (tooLongCause(path) == Cause::NameTooLong) return win::failure(ERROR_FILENAME_EXCED_RANGE);
    const fs::path p = fsPath(path);
    const DWORD folder = p.has_parent_path() ? attributesOf(utf8Path(p.parent_path())) : FILE_ATTRIBUTE_DIRECTORY;
    if (folder == INVALID_FILE_ATTRIBUTES) return win::failure(ERROR_PATH_NOT_FOUND);
    if (!(folder & FILE_ATTRIBUTE_DIRECTORY)) return {Cause::InTheWay, "un fichier porte le nom du dossier"};
  }
  if (err == ERROR_FILENAME_EXCED_RANGE || err == ERROR_BUFFER_OVERFLOW) {
    const Cause tooLong = tooLongCause(path);
    return {tooLong, tooLong == Cause::PathTooLong ? "chemin trop long" : "nom trop long"};
  }
  return win::failure(err);
}

std::string resolvedPath(const std::string& path) {
  // The file's own name as the system holds it once opened through every link (MinGW's
  // std::filesystem::canonical() follows none).
  win::Handle h(win::openForAttributes(path));
  if (!h.valid()) return path;
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(h.get(), name.data(), DWORD(name.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return path;
    if (n < name.size()) {
      name.resize(n);
      break;
    }
    name.resize(n);
  }
  // "\\?\C:\..." and "\\?\UNC\server\share\..." back to their usual forms; systemPath() gives
  // the long form again to each call that needs it.
  if (name.starts_with(L"\\\\?\\UNC\\")) name = L"\\\\" + name.substr(8);
  else if (name.starts_with(L"\\\\?\\")) name = name.substr(4);
  return utf8Path(std::filesystem::path(name));
}

bool isNameTaken(SystemError err) { return err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS; }

bool takesNoSecondName(SystemError err) {
  return err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION || err == ERROR_NOT_SAME_DEVICE ||
         err == ERROR_TOO_MANY_LINKS;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const HANDLE h = FindFirstFileExW(win::widePath(utf8Path(fsPath(folder) / "*")).c_str(), FindExInfoBasic, &found,
                                    FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(utf8Path(fs::path(name)));
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return names;
}

bool readWhole(const std::string& path, uint64_t largest, const std::function<void(const char*, size_t)>& piece) {
  win::Handle h(win::openNoFollow(path, GENERIC_READ, kShareAll, OPEN_EXISTING));
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!h.valid() || GetFileType(h.get()) != FILE_TYPE_DISK ||
      !GetFileInformationByHandleEx(h.get(), FileAttributeTagInfo, &tag, sizeof tag) ||
      (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && win::isLinkTag(tag.ReparseTag)))
    return false;
  std::vector<char> buffer(1 << 20);
  uint64_t total = 0;
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr)) return false;
    if (n == 0) return true;
    total += n;
    if (total > largest) return false;
    piece(buffer.data(), n);
  }
}

bool removeIfAbandoned(const std::string& path) {
  // A live writer's temporary file is open without sharing deletion: DeleteFileW then fails.
  const DWORD a = attributesOf(path);
  if (a == INVALID_FILE_ATTRIBUTES || (a & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) return false;
  return DeleteFileW(win::widePath(path).c_str()) != 0;
}

}  // namespace jet
