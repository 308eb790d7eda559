#include <cstring>

#include "jet/file/file_fault.h"
#include "jet/file/lock_file.h"
#include "jet/file/system_windows.h"
#include "jet/util/error.h"

namespace jet {

namespace {

HANDLE handleOf(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

// Access writes one 64-byte entry per user: machine name and user name, each NUL-padded to
// 32 bytes.
BaseLock::BaseLock(const std::string& basePath, const std::string& baseName) : path_(lockFilePath(basePath)) {
  const std::string quoted = "« " + baseName + " »";
  const ErrorContext context = aboutBase(baseName);
  // Jet opens the lock file sharing reading and writing, never deletion: while we hold it
  // with DELETE access, Access and Orvaline cannot open the base; and when they already hold
  // it, this open fails with a sharing violation.
  win::Handle h(CreateFileW(win::widePath(path_).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) {
    const DWORD err = GetLastError();
    if (win::isHeldByAnother(err)) throw baseInUse(baseName);
    if (err == ERROR_ACCESS_DENIED || err == ERROR_WRITE_PROTECT)
      throw FileFault(kCannotOpen, "Le dossier de la base " + quoted + " est en lecture seule : Quillon ne peut pas y écrire.",
                      Cause::ReadOnly, context);
    throw Error(kCannotOpen, "Impossible de créer le fichier de verrouillage de la base " + quoted + " : " +
                                 win::reason(err) + ".", context);
  }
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
    const DWORD err = GetLastError();
    FILE_DISPOSITION_INFO remove{TRUE};
    SetFileInformationByHandle(h.get(), FileDispositionInfo, &remove, sizeof remove);
    throw Error(kDiskIo, "Base " + quoted + " : écriture du fichier de verrouillage impossible (" + win::reason(err) +
                             ") ; la base n'a pas été modifiée.");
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
