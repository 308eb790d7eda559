#include <algorithm>
#include <random>

#include "jet/file/durable_file.h"
#include "jet/file/file_system.h"
#include "jet/file/page_source.h"
#include "jet/file/system_windows.h"
#include "jet/util/error.h"
#include "jet/util/paths.h"

namespace jet {

// Windows has no SIGXFSZ: a write beyond a limit fails like any other.
void ignoreFileSizeLimitSignal() {}

namespace {

HANDLE handleOf(std::intptr_t file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

std::optional<FileStamp> stampOf(const std::string& path) {
  win::Handle h(win::openForAttributes(path));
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
    h = win::openNoFollow(temp_, GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN);
    err = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (h == INVALID_HANDLE_VALUE && err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) {
    const SystemFailure f = failureOf(SystemError(err), temp_);
    if (f.cause == Cause::ReadOnly)
      throw FileFault(kCannotOpen, subject_ + " : le dossier est en lecture seule (" + f.reason + ") ; " + untouched_ + ".",
                      Cause::ReadOnly, context());
    if (f.cause == Cause::Missing || f.cause == Cause::InTheWay)
      throw FileFault(kPathNotFound, subject_ + " : le dossier est introuvable" +
                                         (f.cause == Cause::InTheWay ? " (" + f.reason + ")" : std::string()) + " ; " +
                                         untouched_ + ".",
                      f.cause, context());
    fail("création du fichier temporaire impossible", f.reason, f.cause);
  }
  file_ = reinterpret_cast<std::intptr_t>(h);
}

DurableFile::~DurableFile() {
  if (file_ != -1) CloseHandle(handleOf(file_));
  if (!placed_) DeleteFileW(win::widePath(temp_).c_str());
}

void DurableFile::failOn(const std::string& what, SystemError err) const {
  // Told apart with what stands at the target: a read-only file, a folder, a file another
  // program holds.
  win::fail(failureOf(err != 0 ? err : kInputOutputError, target_), subject_, what, untouched_, context());
}

void DurableFile::write(std::span<const uint8_t> bytes) {
  step(Step::Write);
  const uint8_t* data = bytes.data();
  size_t len = bytes.size();
  while (len > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(len, 1u << 30));
    DWORD done = 0;
    if (!WriteFile(handleOf(file_), data, chunk, &done, nullptr)) failOn("écriture impossible", SystemError(GetLastError()));
    // Success without a byte written leaves GetLastError() at 0: say what happened.
    if (done == 0) fail("écriture impossible", "le disque n'a accepté aucun octet");
    data += done;
    len -= done;
  }
}

void DurableFile::setMode(FileMode mode, OwnerId, OwnerId) {
  // A base without any write bit is a read-only file: Windows' read-only attribute.
  FILE_BASIC_INFO info{};
  info.FileAttributes = (mode & 0222) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  if (!SetFileInformationByHandle(handleOf(file_), FileBasicInfo, &info, sizeof info))
    failOn("copie des attributs impossible", SystemError(GetLastError()));
}

DurableFile::Placed DurableFile::place() {
  step(Step::Sync);
  if (!FlushFileBuffers(handleOf(file_))) failOn("synchronisation impossible", SystemError(GetLastError()));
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
  if (placement_ == Placement::ReplaceUnlessLink) refuseLinkOrFolder();
  step(Step::Rename);
  if (placement_ != Placement::CreateNew) {
    // Written through, our own readers of the target let go first (renameName).
    if (const SystemError err = renameName(temp_, target_)) failOn("remplacement impossible", err);
  } else if (const DWORD err = win::moveFile(temp_, target_, false)) {
    // Without MOVEFILE_REPLACE_EXISTING the rename refuses a name already taken.
    if (isNameTaken(SystemError(err))) refuseExisting();
    failOn("mise en place impossible", SystemError(err));
  }
  placed_ = true;
  FileStamp stamp;
  if (auto s = stampOf(target_)) stamp = *s;
  // MOVEFILE_WRITE_THROUGH stood for the folder's sync; its step is still played.
  const SystemError err = playStep(faults_, Step::Sync);
  return {stamp, err == 0, err};
}

void requireRegularFile(const std::string& path, const std::string& name) {
  const std::wstring wide = win::widePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;  // absence is the caller's to report
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    throw Error(kInvalidFileName, "« " + path + " » est un dossier, pas une base.");
  // A device name (NUL, COM1, a pipe) is no file on a disk.
  win::Handle h(win::openForAttributes(path));
  if (h.valid() && GetFileType(h.get()) != FILE_TYPE_DISK)
    throw Error(kNotDatabase, "« " + name + " » n'est pas un fichier ordinaire (tube, périphérique…) : ce n'est pas une base Access.");
}

}  // namespace jet
