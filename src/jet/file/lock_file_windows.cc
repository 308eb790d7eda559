#include <cstring>

#include "jet/file/file_fault.h"
#include "jet/file/lock_file.h"
#include "jet/file/system_windows.h"
#include "jet/util/error.h"
#include "jet/util/paths.h"

namespace jet {

namespace {

HANDLE handleOf(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// Checks the open lock file before a byte of it changes: only a regular file with one name is
// taken. Anything else was put there by someone, and is refused naming the lock file, as on
// other systems (refuseLockName).
void checkOpened(HANDLE h, const std::string& lockPath, const std::string& baseName) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) &&
      (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && win::isLinkTag(tag.ReparseTag))
    refuseLockName(lockPath, baseName, Cause::Link);
  if (GetFileType(h) != FILE_TYPE_DISK) refuseLockName(lockPath, baseName, Cause::InTheWay);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) refuseLockName(lockPath, baseName, Cause::InTheWay);
  if (info.nNumberOfLinks > 1) refuseLockName(lockPath, baseName, Cause::HardLink);
}

// The lock file could not be opened or made: what stands at its name says why.
[[noreturn]] void lockFailed(DWORD err, const std::string& lockPath, const std::string& baseName) {
  const EntryType at = entryAt(lockPath).type;
  if (at == EntryType::Link) refuseLockName(lockPath, baseName, Cause::Link);
  if (at == EntryType::Folder || at == EntryType::Other) refuseLockName(lockPath, baseName, Cause::InTheWay);
  const SystemFailure f = failureOf(SystemError(err), lockPath);
  const std::string base = "« " + baseName + " »";
  const ErrorContext context = aboutBase(baseName);
  const bool refused = f.cause == Cause::ReadOnly || f.cause == Cause::ReadOnlyFile;
  if (refused && at != EntryType::None)
    throw FileFault(kCannotOpen, "Base " + base + " : le fichier de verrouillage « " + fileNameOf(lockPath) +
                                     " » ne peut pas être ouvert (" + f.reason +
                                     ") : supprimez-le, puis recommencez ; la base n'a pas été modifiée.",
                    Cause::ReadOnly, context);
  if (refused)
    throw FileFault(kCannotOpen, "Le dossier de la base " + base + " est en lecture seule (" + f.reason +
                                     ") : Quillon ne peut pas y écrire.", Cause::ReadOnly, context);
  lockNotMade(lockPath, baseName, f);
}

}  // namespace

// Access writes one 64-byte entry per user: machine name and user name, each NUL-padded to
// 32 bytes.
BaseLock::BaseLock(const std::string& basePath, const std::string& baseName) : path_(lockFilePath(basePath)) {
  // Jet opens the lock file sharing reading and writing, never deletion: while we hold it
  // with DELETE access, Access and Orvaline cannot open the base; and when they already hold
  // it, this open fails with a sharing violation. A link planted at the name is opened itself,
  // never what it leads to (openNoFollow), so that checkOpened() refuses it.
  const DWORD access = GENERIC_READ | GENERIC_WRITE | DELETE, share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  win::Handle h;
  DWORD err = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 5 && !h.valid(); ++attempt) {
    h.reset(win::openNoFollow(path_, access, share, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    if (h.valid()) break;
    err = GetLastError();
    if (err != ERROR_FILE_NOT_FOUND) break;
    h.reset(win::openNoFollow(path_, access, share, CREATE_NEW, FILE_ATTRIBUTE_NORMAL));
    if (h.valid()) break;
    err = GetLastError();
    // Taken between the two opens, or a name that exists but cannot be opened: a link that
    // leads nowhere (Wine shows a dangling Unix link so).
    if (!isNameTaken(SystemError(err))) break;
  }
  if (!h.valid()) {
    if (win::isHeldByAnother(err)) throw baseInUse(baseName);
    if (isNameTaken(SystemError(err))) refuseLockName(path_, baseName, Cause::Link);
    lockFailed(err, path_, baseName);
  }
  checkOpened(h.get(), path_, baseName);
  // Any byte-range lock of another program (Jet locks its users' slots) says it has the base
  // open; ours then covers every byte, so that a second writer is refused the same way.
  if (!win::lockWholeFile(h.get(), true)) throw baseInUse(baseName);
  // Ours now, fresh or stale: it names us alone.
  char entry[64] = {};
  std::memcpy(entry, "QUILLON", 7);
  std::memcpy(entry + 32, "Admin", 5);
  LARGE_INTEGER start{};
  DWORD written = 0;
  if (!SetFilePointerEx(h.get(), start, nullptr, FILE_BEGIN) || !SetEndOfFile(h.get()) ||
      !WriteFile(h.get(), entry, sizeof entry, &written, nullptr) || written != sizeof entry) {
    // A write that succeeds short leaves GetLastError() at 0: say what happened.
    const SystemFailure f = written == 0 && GetLastError() == ERROR_SUCCESS
                               ? SystemFailure{Cause::Unknown, "le disque n'a accepté aucun octet"}
                               : win::failure(GetLastError());
    FILE_DISPOSITION_INFO remove{TRUE};
    SetFileInformationByHandle(h.get(), FileDispositionInfo, &remove, sizeof remove);
    lockNotWritten(baseName, f);
  }
  handle_ = reinterpret_cast<std::intptr_t>(h.release());
}

BaseLock::~BaseLock() {
  // Removed while still ours (nobody else could open it), then released.
  FILE_DISPOSITION_INFO remove{TRUE};
  const bool marked = SetFileInformationByHandle(handleOf(handle_), FileDispositionInfo, &remove, sizeof remove);
  win::unlockWholeFile(handleOf(handle_));
  CloseHandle(handleOf(handle_));
  if (!marked) DeleteFileW(win::widePath(path_).c_str());
}

}  // namespace jet
