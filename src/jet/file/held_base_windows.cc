#include <algorithm>

#include "jet/file/held_base.h"
#include "jet/file/lock_file.h"
#include "jet/file/system_windows.h"
#include "jet/util/error.h"
#include "jet/util/paths.h"

namespace jet {

namespace {

HANDLE handleOf(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

bool fileIsWritable(const std::string& path) {
  const DWORD a = GetFileAttributesW(win::widePath(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_READONLY);
}

bool folderIsWritable(const std::string& folder) {
  // Windows says whether a folder takes files only by trying: a file that shares nothing and
  // goes away when closed.
  win::Handle h(win::openNoFollow(utf8Path(fsPath(folder) / ".quillon-write-probe"), GENERIC_WRITE, 0, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE));
  return h.valid() || GetLastError() == ERROR_FILE_EXISTS;
}

HeldBase::HeldBase(std::string path, std::string baseName) : path_(std::move(path)), baseName_(std::move(baseName)) {
  hold();
}

HeldBase::~HeldBase() { letGo(); }

void HeldBase::hold() {
  if (handle_ != -1) return;
  // Reading, sharing reading only: fails with a sharing violation while another program
  // (Access, Orvaline) has the base open for writing, and keeps it from doing so until we let go.
  win::Handle h(win::openChosenBase(path_, FILE_SHARE_READ));
  if (!h.valid()) {
    const DWORD err = GetLastError();
    if (win::isHeldByAnother(err)) throw baseInUse(baseName_);
    const SystemFailure f = failureOf(SystemError(err), path_);
    throw FileFault(kCannotOpen, "La base « " + baseName_ + " » ne peut pas être ouverte : " + f.reason + ".", f.cause,
                    aboutBase(baseName_));
  }
  // A reader that shares writing still holds its byte-range locks (Jet 3 locks pages of the
  // base itself).
  if (!win::lockWholeFile(h.get(), false)) throw baseInUse(baseName_);
  win::unlockWholeFile(h.get());
  handle_ = reinterpret_cast<std::intptr_t>(h.release());
}

void HeldBase::letGo() {
  if (handle_ != -1) CloseHandle(handleOf(handle_));
  handle_ = -1;
}

namespace {

[[noreturn]] void readFailed(const std::string& baseName, const SystemFailure& f) {
  throw FileFault(kDiskIo, "Base « " + baseName + " » : lecture impossible (" + f.reason + ") ; la base n'a pas été modifiée.",
                  f.cause, aboutBase(baseName));
}

}  // namespace

std::vector<uint8_t> HeldBase::readAll(FileStamp& stamp) {
  const HANDLE h = handleOf(handle_);
  const auto s = win::stampOfHandle(h);
  if (!s) readFailed(baseName_, win::failure(GetLastError()));
  stamp = *s;
  std::vector<uint8_t> bytes(static_cast<size_t>(s->size));
  size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(done);
    at.OffsetHigh = static_cast<DWORD>(uint64_t(done) >> 32);
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!ReadFile(h, bytes.data() + done, want, &n, &at)) {
      const DWORD err = GetLastError();
      // The end came before the size the base had when it was held: it became shorter meanwhile.
      readFailed(baseName_, err == ERROR_HANDLE_EOF ? SystemFailure{Cause::Unknown, "la base a raccourci pendant la lecture"}
                                                    : win::failure(err));
    }
    if (n == 0) readFailed(baseName_, {Cause::Unknown, "la base a raccourci pendant la lecture"});
    done += n;
  }
  return bytes;
}

}  // namespace jet
