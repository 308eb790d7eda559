#include "jet/file/file_system.h"

#include "jet/file/page_source.h"
#include "jet/file/system_windows.h"
#include "jet/util/error.h"
#include "jet/util/paths.h"

namespace fs = std::filesystem;

namespace jet {

AtName whatIsAt(const std::string& path) {
  const std::wstring wide = win::widePath(path);
  if (wide.rfind(L"\\\\.\\", 0) == 0) return AtName::Other;  // a device: NUL, COM1...
  // GetFileAttributesW looks at the name itself: a link's own attributes, never its target's.
  const DWORD a = GetFileAttributesW(wide.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_SHARING_VIOLATION ? AtName::File : AtName::None;
  if ((a & FILE_ATTRIBUTE_REPARSE_POINT) && win::isLinkTag(win::reparseTagAt(wide))) return AtName::Link;
  if (a & FILE_ATTRIBUTE_DIRECTORY) return AtName::Folder;
  if (a & FILE_ATTRIBUTE_DEVICE) return AtName::Other;
  return AtName::File;
}

bool isFolder(const std::string& path) {
  // Opened as a folder (FILE_FLAG_BACKUP_SEMANTICS), which follows a link to what it leads to.
  win::Handle h(CreateFileW(win::widePath(path).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  return h.valid() && GetFileInformationByHandle(h.get(), &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<SystemFailure> createFolder(const std::string& path) {
  if (CreateDirectoryW(win::widePath(path).c_str(), nullptr)) return std::nullopt;
  return win::failureAt(GetLastError(), path);
}

bool moveIntoPlace(const std::string& from, const std::string& to, const std::string& subject,
                   const std::string& untouched) {
  // Our own readers of the file would make the rename fail as another program's would.
  releaseReaders(to);
  // MOVEFILE_WRITE_THROUGH returns once the rename is on disk: it stands for the folder's
  // sync of POSIX systems.
  if (const DWORD err = win::moveFile(from, to, true))
    win::fail(win::failureAt(err, to), subject, "remplacement impossible", untouched, aboutBase(fileNameOf(to)));
  return true;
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

bool removeFile(const std::string& path) { return DeleteFileW(win::widePath(path).c_str()) != 0; }

}  // namespace jet
