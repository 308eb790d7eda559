#include <cerrno>
#include <vector>

#include "jet/file/folder_ops.h"
#include "jet/file/system_windows.h"

namespace jet {

namespace {

// The name itself, a link or a junction included, never what it leads to.
HANDLE openName(const std::string& path, DWORD access) {
  return CreateFileW(win::widePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

int lastError() { return win::errnoOf(GetLastError()); }

}  // namespace

Entry entryAt(const std::string& path) {
  Entry e;
  const DWORD a = GetFileAttributesW(win::widePath(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return e;
  e.type = (a & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryType::Link
           : (a & FILE_ATTRIBUTE_DIRECTORY)   ? EntryType::Folder
                                              : EntryType::File;
  e.ours = true;
  e.readOnly = (a & FILE_ATTRIBUTE_READONLY) != 0;
  win::Handle h(openName(path, FILE_READ_ATTRIBUTES));
  BY_HANDLE_FILE_INFORMATION info{};
  if (h.valid() && GetFileInformationByHandle(h.get(), &info)) {
    e.links = info.nNumberOfLinks;
    e.size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  }
  if (e.type == EntryType::File && h.valid() && GetFileType(h.get()) != FILE_TYPE_DISK) e.type = EntryType::Other;
  return e;
}

int linkName(const std::string& existing, const std::string& newName) {
  return CreateHardLinkW(win::widePath(newName).c_str(), win::widePath(existing).c_str(), nullptr) ? 0 : lastError();
}

int renameName(const std::string& from, const std::string& to) {
  // Write-through: the rename is on disk when the call returns, as a folder's sync makes it
  // on other systems.
  return MoveFileExW(win::widePath(from).c_str(), win::widePath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : lastError();
}

int removeName(const std::string& path) { return DeleteFileW(win::widePath(path).c_str()) ? 0 : lastError(); }

// Every rename of the file layer is written through: nothing is left to sync.
int syncFolder(const std::string&) { return 0; }

bool readWhole(const std::string& path, uint64_t largest, const std::function<void(const char*, size_t)>& piece) {
  win::Handle h(openName(path, GENERIC_READ));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!h.valid() || GetFileType(h.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(h.get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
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
  const DWORD a = GetFileAttributesW(win::widePath(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES || (a & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) return false;
  return DeleteFileW(win::widePath(path).c_str()) != 0;
}

}  // namespace jet
