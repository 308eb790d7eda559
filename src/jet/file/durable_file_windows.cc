#include <algorithm>
#include <filesystem>
#include <random>

#include "jet/file/durable_file.h"
#include "jet/file/page_source.h"
#include "jet/file/system_windows.h"
#include "jet/util/error.h"
#include "jet/util/paths.h"

namespace fs = std::filesystem;

namespace jet {

// Windows has no SIGXFSZ: a write beyond a limit fails like any other.
void ignoreFileSizeLimitSignal() {}

namespace {

HANDLE handleOf(std::intptr_t file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

std::optional<FileStamp> stampOf(const std::string& path) {
  win::Handle h(CreateFileW(win::widePath(path).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) return std::nullopt;
  return win::stampOfHandle(h.get());
}

// Windows keeps no permission bits: a new file is writable by whoever may write the folder.
FileMode newFileMode() { return 0666; }
OwnerId processOwner() { return 0; }
OwnerId processGroup() { return 0; }

DurableFile::DurableFile(std::string target, Placement placement, std::string subject, std::string untouched,
                         FaultPlan* faults)
    : target_(std::move(target)),
      subject_(std::move(subject)),
      untouched_(std::move(untouched)),
      placement_(placement),
      faults_(faults) {
  // The same temporary name as on other systems, short names for names near the limit included.
  const std::string prefix = temporaryPrefixFor(target_);
  std::random_device rd;
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD err = 0;
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    temp_ = prefix + std::to_string(rd() % 1000000);
    // Nobody else opens it while it is ours: no sharing at all. Hidden while it is temporary,
    // as its leading dot hides it elsewhere (a crash may leave it until the next tidying).
    h = CreateFileW(win::widePath(temp_).c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_HIDDEN, nullptr);
    err = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (h == INVALID_HANDLE_VALUE && err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) {
    if (err == ERROR_ACCESS_DENIED || err == ERROR_WRITE_PROTECT)
      throw FileFault(kCannotOpen, subject_ + " : le dossier est en lecture seule ; " + untouched_ + ".",
                      Cause::ReadOnly, context());
    fail("création du fichier temporaire impossible", win::reason(err));
  }
  file_ = reinterpret_cast<std::intptr_t>(h);
}

DurableFile::~DurableFile() {
  if (file_ != -1) CloseHandle(handleOf(file_));
  if (!placed_) DeleteFileW(win::widePath(temp_).c_str());
}

void DurableFile::write(std::span<const uint8_t> bytes) {
  step(Step::Write);
  const uint8_t* data = bytes.data();
  size_t len = bytes.size();
  while (len > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(len, 1u << 30));
    DWORD done = 0;
    if (!WriteFile(handleOf(file_), data, chunk, &done, nullptr) || done == 0)
      fail("écriture impossible", win::reason(GetLastError()));
    data += done;
    len -= done;
  }
}

void DurableFile::setMode(FileMode mode, OwnerId, OwnerId) {
  // A base without any write bit is a read-only file: Windows' read-only attribute.
  FILE_BASIC_INFO info{};
  info.FileAttributes = (mode & 0222) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  if (!SetFileInformationByHandle(handleOf(file_), FileBasicInfo, &info, sizeof info))
    fail("copie des attributs impossible", win::reason(GetLastError()));
}

DurableFile::Placed DurableFile::place() {
  step(Step::Sync);
  if (!FlushFileBuffers(handleOf(file_))) fail("synchronisation impossible", win::reason(GetLastError()));
  // The file in place is not hidden (its read-only attribute, if given, stays).
  FILE_BASIC_INFO basic{};
  if (GetFileInformationByHandleEx(handleOf(file_), FileBasicInfo, &basic, sizeof basic) &&
      (basic.FileAttributes & FILE_ATTRIBUTE_HIDDEN)) {
    FILE_BASIC_INFO shown{};
    shown.FileAttributes = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
    if (shown.FileAttributes == 0) shown.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(handleOf(file_), FileBasicInfo, &shown, sizeof shown);
  }
  // The rename needs the file closed: our handle shares nothing.
  CloseHandle(handleOf(file_));
  file_ = -1;
  const std::wstring from = win::widePath(temp_), to = win::widePath(target_);
  // MOVEFILE_WRITE_THROUGH returns once the rename is on disk: it stands for the folder's
  // sync of POSIX systems.
  if (placement_ == Placement::ReplaceUnlessLink) refuseLinkOrFolder();
  // Our own readers of the file would make the rename fail as another program's would.
  if (placement_ != Placement::CreateNew) releaseReaders(target_);
  step(Step::Rename);
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (placement_ != Placement::CreateNew ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!MoveFileExW(from.c_str(), to.c_str(), flags)) {
    const DWORD err = GetLastError();
    if (placement_ == Placement::CreateNew && (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS))
      refuseExisting();
    // Another program holds the file: MoveFileExW changed nothing.
    if (win::isHeldByAnother(err) || err == ERROR_ACCESS_DENIED)
      throw Error(kFileInUse, subject_ + " : le fichier est ouvert par un autre programme ; fermez ce programme, puis recommencez ; " +
                                  untouched_ + ".", context());
    fail(placement_ != Placement::CreateNew ? "remplacement impossible" : "mise en place impossible", win::reason(err));
  }
  placed_ = true;
  FileStamp stamp;
  if (auto s = stampOf(target_)) stamp = *s;
  const int err = playStep(faults_, Step::Sync);
  return {stamp, err == 0, err};
}

void requireRegularFile(const std::string& path, const std::string& name) {
  const std::wstring wide = win::widePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;  // absence is the caller's to report
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    throw Error(kInvalidFileName, "« " + path + " » est un dossier, pas une base.");
  // A device name (NUL, COM1, a pipe) is no file on a disk.
  win::Handle h(CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr));
  if (h.valid() && GetFileType(h.get()) != FILE_TYPE_DISK)
    throw Error(kNotDatabase, "« " + name + " » n'est pas un fichier ordinaire (tube, périphérique…) : ce n'est pas une base Access.");
}

}  // namespace jet
