#include <cstring>

#include "jet/file/file_fault.h"
#include "jet/file/lock_file.h"
#include "jet/file/system_windows.h"
#include "jet/util/error.h"
#include "jet/util/paths.h"

namespace jet {

namespace {

HANDLE handleOf(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// What the lock file must be, and is refused otherwise before a byte of it changes: a regular
// file with one name. Anything else was put there by someone, and its name tells the user what
// to remove.
class LockRefusal {
 public:
  LockRefusal(const std::string& lockPath, const std::string& baseName)
      : lockName_("« " + fileNameOf(lockPath) + " »"), base_("« " + baseName + " »"), context_(aboutBase(baseName)) {}

  [[noreturn]] void link() const { refuse("un lien symbolique porte le nom du fichier de verrouillage " + lockName_, Cause::Link); }
  [[noreturn]] void folderOrDevice() const {
    refuse("un dossier ou un fichier spécial (tube, périphérique) porte le nom du fichier de verrouillage " + lockName_,
           Cause::InTheWay);
  }
  // Checks the open lock file: nothing is written before this says yes.
  void checkOpened(HANDLE h) const {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && win::isLinkTag(tag.ReparseTag))
      link();
    if (GetFileType(h) != FILE_TYPE_DISK) folderOrDevice();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folderOrDevice();
    if (info.nNumberOfLinks > 1)
      refuse("le fichier de verrouillage " + lockName_ + " a plusieurs noms (liens physiques)", Cause::HardLink);
  }
  // The lock file could not be opened or made: what stands at its name says why.
  [[noreturn]] void failed(DWORD err, const std::string& lockPath) const {
    const std::wstring wide = win::widePath(lockPath);
    const DWORD a = GetFileAttributesW(wide.c_str());
    if (a != INVALID_FILE_ATTRIBUTES) {
      if ((a & FILE_ATTRIBUTE_REPARSE_POINT) && win::isLinkTag(win::reparseTagAt(wide))) link();
      if (a & FILE_ATTRIBUTE_DIRECTORY) folderOrDevice();
    }
    const win::Failure f = win::failureAt(err, lockPath);
    if (f.cause == Cause::ReadOnly && a != INVALID_FILE_ATTRIBUTES)
      refuse("le fichier de verrouillage " + lockName_ + " ne peut pas être ouvert (" + f.reason + ")", Cause::ReadOnly);
    if (f.cause == Cause::ReadOnly)
      throw FileFault(kCannotOpen, "Le dossier de la base " + base_ + " est en lecture seule (" + f.reason +
                                       ") : Quillon ne peut pas y écrire.", Cause::ReadOnly, context_);
    throw FileFault(kCannotOpen, "Impossible de créer le fichier de verrouillage " + lockName_ + " de la base " + base_ +
                                     " : " + f.reason + ".", f.cause, context_);
  }

 private:
  [[noreturn]] void refuse(const std::string& what, Cause cause) const {
    throw FileFault(kCannotOpen, "Base " + base_ + " : " + what + " : supprimez-le, puis recommencez ; la base n'a pas été modifiée.",
                    cause, context_);
  }
  std::string lockName_, base_;
  ErrorContext context_;
};

}  // namespace

// Access writes one 64-byte entry per user: machine name and user name, each NUL-padded to
// 32 bytes.
BaseLock::BaseLock(const std::string& basePath, const std::string& baseName) : path_(lockFilePath(basePath)) {
  const std::string quoted = "« " + baseName + " »";
  const LockRefusal refusal(path_, baseName);
  const std::wstring wide = win::widePath(path_);
  // Jet opens the lock file sharing reading and writing, never deletion: while we hold it
  // with DELETE access, Access and Orvaline cannot open the base; and when they already hold
  // it, this open fails with a sharing violation. FILE_FLAG_OPEN_REPARSE_POINT opens a link
  // planted at the name itself, never what it leads to, so that checkOpened() refuses it.
  const DWORD access = GENERIC_READ | GENERIC_WRITE | DELETE, share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  win::Handle h;
  DWORD err = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 5 && !h.valid(); ++attempt) {
    h.reset(CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr));
    if (h.valid()) break;
    err = GetLastError();
    if (err != ERROR_FILE_NOT_FOUND) break;
    h.reset(CreateFileW(wide.c_str(), access, share, nullptr, CREATE_NEW, flags, nullptr));
    if (h.valid()) break;
    err = GetLastError();
    // Taken between the two opens, or a name that exists but cannot be opened: a link that
    // leads nowhere (Wine shows a dangling Unix link so).
    if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
  }
  if (!h.valid()) {
    if (win::isHeldByAnother(err)) throw baseInUse(baseName);
    if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) refusal.link();
    refusal.failed(err, path_);
  }
  refusal.checkOpened(h.get());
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
    const win::Failure f = written == 0 && GetLastError() == ERROR_SUCCESS
                               ? win::Failure{Cause::Unknown, "le disque n'a accepté aucun octet"}
                               : win::failure(GetLastError());
    FILE_DISPOSITION_INFO remove{TRUE};
    SetFileInformationByHandle(h.get(), FileDispositionInfo, &remove, sizeof remove);
    throw FileFault(kDiskIo, "Base " + quoted + " : écriture du fichier de verrouillage impossible (" + f.reason +
                                 ") ; la base n'a pas été modifiée.", f.cause, aboutBase(baseName));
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
