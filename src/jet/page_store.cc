#include "jet/page_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "jet/error.h"

namespace fs = std::filesystem;

namespace jet {

namespace {

constexpr const char* kTempMarker = ".quillon-tmp-";

std::string guillemets(const std::string& name) { return "« " + name + " »"; }

[[noreturn]] void ioFail(const std::string& base, const std::string& what, int err) {
  std::string msg = "Base " + guillemets(base) + " : " + what;
  if (err == ENOSPC || err == EDQUOT)
    msg += " (disque plein) ; la base n'a pas été modifiée.";
  else
    msg += std::string(" (") + std::strerror(err) + ") ; la base n'a pas été modifiée.";
  throw Error(kDiskIo, msg);
}

int64_t mtimeNs(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// A file descriptor closed on every path out.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

}  // namespace

std::string lockFilePath(const std::string& basePath) {
  fs::path p(basePath);
  p.replace_extension(".ldb");
  return p.string();
}

std::unique_ptr<PageStore> PageStore::open(const std::string& path, FaultPlan* faults) {
  std::unique_ptr<PageStore> s(new PageStore);
  s->faults_ = faults;
  const fs::path given(path);
  s->baseName_ = given.filename().string();
  if (path.empty() || s->baseName_.empty())
    throw Error(kInvalidFileName, "« " + path + " » n'est pas un nom de fichier valide.");
  std::error_code ec;
  const fs::path folder = given.has_parent_path() ? given.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec))
    throw Error(kPathNotFound, "Le dossier de la base " + guillemets(path) + " n'existe pas.");
  if (fs::is_directory(given, ec))
    throw Error(kInvalidFileName, guillemets(path) + " est un dossier, pas une base.");
  if (!fs::exists(given, ec)) throw Error(kFileNotFound, "La base " + guillemets(path) + " est introuvable.");
  // Write through symbolic links: the rename replaces the file they lead to.
  s->path_ = fs::canonical(given, ec).string();
  if (ec) s->path_ = path;
  s->lockPath_ = lockFilePath(s->path_);

  // Read-only: Windows' read-only attribute is the absence of every write bit; the folder
  // must take the new file and the lock file.
  struct stat st {};
  if (::stat(s->path_.c_str(), &st) != 0)
    throw Error(kFileNotFound, "La base " + guillemets(path) + " est introuvable.");
  const std::string dir = fs::path(s->path_).parent_path().string();
  struct stat dst {};
  if ((st.st_mode & 0222) == 0 || ::access(s->path_.c_str(), W_OK) != 0)
    throw Error(kCannotOpen, "La base " + guillemets(s->baseName_) + " est en lecture seule : elle n'a pas été modifiée.");
  if (::stat(dir.c_str(), &dst) != 0 || (dst.st_mode & 0222) == 0 || ::access(dir.c_str(), W_OK | X_OK) != 0)
    throw Error(kCannotOpen, "Le dossier de la base " + guillemets(s->baseName_) +
                                 " est en lecture seule : la base n'a pas été modifiée.");

  s->lock();
  s->readBase();
  // Temporary files of a writer that died before its rename: nobody else can own them now.
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("." + fs::path(s->path_).filename().string() + kTempMarker, 0) == 0) fs::remove(e.path(), ec);
  }
  return s;
}

PageStore::~PageStore() { unlock(); }

// Lock file. Access writes one 64-byte entry per user (machine name, user name, each
// NUL-padded to 32 bytes) and removes the file when its last user leaves; a lock file left
// by a crash is not locked by anyone and is simply reused.
void PageStore::lock() {
  for (int attempt = 0; attempt < 5; ++attempt) {
    int fd = ::open(lockPath_.c_str(), O_RDWR | O_CLOEXEC);
    bool created = false;
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      created = fd >= 0;
      if (fd < 0 && errno == EEXIST) continue;
    }
    if (fd < 0)
      throw Error(kCannotOpen, "Impossible de créer le fichier de verrouillage de la base " + guillemets(baseName_) +
                                   " : " + std::strerror(errno) + ".");
    Fd guard(fd);
    // Another program's byte-range lock (Access under Wine, another engine) says it has
    // the base open.
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
      throw Error(kFileInUse, "La base " + guillemets(baseName_) + " est ouverte par un autre programme.");
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
      throw Error(kFileInUse, "La base " + guillemets(baseName_) + " est déjà en cours de modification.");
    // The file may have been removed by its previous owner between our open and our lock.
    struct stat a {}, b {};
    if (::fstat(fd, &a) != 0 || ::stat(lockPath_.c_str(), &b) != 0 || a.st_ino != b.st_ino || a.st_dev != b.st_dev)
      continue;
    struct flock wr {};
    wr.l_type = F_WRLCK;
    wr.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &wr) != 0)
      throw Error(kFileInUse, "La base " + guillemets(baseName_) + " est ouverte par un autre programme.");
    if (created) {
      char entry[64] = {};
      std::memcpy(entry, "QUILLON", 7);
      std::memcpy(entry + 32, "Admin", 5);
      if (::pwrite(fd, entry, sizeof entry, 0) != static_cast<ssize_t>(sizeof entry)) {
        const int err = errno;
        ::unlink(lockPath_.c_str());
        ioFail(baseName_, "écriture du fichier de verrouillage impossible", err);
      }
    }
    lockFd_ = guard.fd;
    guard.fd = -1;
    createdLock_ = created;
    return;
  }
  throw Error(kFileInUse, "La base " + guillemets(baseName_) + " est déjà en cours de modification.");
}

void PageStore::unlock() noexcept {
  if (lockFd_ < 0) return;
  if (createdLock_) ::unlink(lockPath_.c_str());  // still under our lock: nobody else holds it
  ::close(lockFd_);                                 // releases flock and fcntl locks
  lockFd_ = -1;
}

void PageStore::readBase() {
  Fd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.fd < 0) throw Error(kCannotOpen, "La base " + guillemets(baseName_) + " ne peut pas être ouverte : " + std::strerror(errno) + ".");
  // Jet under Wine keeps byte-range locks on the base itself while it has it open.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (::fcntl(fd.fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
    throw Error(kFileInUse, "La base « " + baseName_ + " » est ouverte par un autre programme.");
  struct stat st {};
  if (::fstat(fd.fd, &st) != 0) ioFail(baseName_, "lecture impossible", errno);
  bytes_.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes_.size()) {
    const ssize_t n = ::read(fd.fd, bytes_.data() + done, bytes_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ioFail(baseName_, "lecture impossible", n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  size_ = st.st_size;
  mtimeNs_ = mtimeNs(st);

  header_ = readHeader(bytes_, baseName_);
  format_ = &formatFor(header_.version);
  if (header_.hasPassword)
    throw Error(kNotValidPassword, "La base " + guillemets(baseName_) + " est protégée par un mot de passe.");
  if (header_.databaseKey != 0)
    throw Error(kCorrupt, "La base " + guillemets(baseName_) + " est chiffrée : elle ne peut pas être modifiée.");
  if (bytes_.size() % format_->pageSize != 0 || bytes_.size() < 3u * format_->pageSize)
    throw Error(kCorrupt, "La base " + guillemets(baseName_) + " est endommagée (taille incohérente).");
  basePages_ = pageCount_ = static_cast<uint32_t>(bytes_.size() / format_->pageSize);
  page0_.assign(bytes_.begin(), bytes_.begin() + format_->pageSize);
  toggleHeaderMask(page0_, *format_);
}

std::span<const uint8_t> PageStore::page(uint32_t n) {
  if (n >= pageCount_)
    throw Error(kCorrupt, "Base " + guillemets(baseName_) + " endommagée : la page " + std::to_string(n) +
                              " est au-delà de la fin du fichier.");
  if (n == 0) return page0_;
  if (auto it = changed_.find(n); it != changed_.end()) return it->second;
  return {bytes_.data() + static_cast<size_t>(n) * format_->pageSize, format_->pageSize};
}

std::span<uint8_t> PageStore::writablePage(uint32_t n) {
  if (n == 0 || n >= pageCount_)
    throw Error(kCorrupt, "Base " + guillemets(baseName_) + " : écriture refusée sur la page " + std::to_string(n) + ".");
  auto it = changed_.find(n);
  if (undo_ && n < undo_->pageCount && !undo_->before.count(n)) {
    if (it == changed_.end())
      undo_->before.emplace(n, std::nullopt);
    else
      undo_->before.emplace(n, it->second);
  }
  if (it == changed_.end()) {
    const auto src = page(n);
    it = changed_.emplace(n, std::vector<uint8_t>(src.begin(), src.end())).first;
  }
  return it->second;
}

uint32_t PageStore::appendPage() {
  const uint32_t n = pageCount_++;
  changed_.emplace(n, std::vector<uint8_t>(format_->pageSize, 0));
  return n;
}

void PageStore::rollback() {
  changed_.clear();
  pageCount_ = basePages_;
  undo_.reset();
}

void PageStore::mark() { undo_ = Undo{pageCount_, {}}; }

void PageStore::dropMark() { undo_.reset(); }

void PageStore::undoToMark() {
  if (!undo_) return;
  for (auto& [n, old] : undo_->before) {
    if (old)
      changed_[n] = std::move(*old);
    else
      changed_.erase(n);
  }
  changed_.erase(changed_.lower_bound(undo_->pageCount), changed_.end());
  pageCount_ = undo_->pageCount;
  undo_.reset();
}

void PageStore::commit() {
  undo_.reset();
  if (changed_.empty()) return;
  // Access (or any program that ignores the lock file) may have written the base meanwhile:
  // replacing it would silently lose that work.
  struct stat now {};
  if (::stat(path_.c_str(), &now) != 0 || now.st_dev != dev_ || now.st_ino != ino_ || now.st_size != size_ ||
      mtimeNs(now) != mtimeNs_)
    throw Error(kFileInUse, "La base " + guillemets(baseName_) +
                                " a été modifiée par un autre programme pendant l'écriture : rien n'a été enregistré.");

  const fs::path target(path_);
  std::random_device rd;
  const std::string tmp = (target.parent_path() / ("." + target.filename().string() + kTempMarker +
                                                   std::to_string(rd() % 1000000)))
                              .string();
  int fdRaw = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fdRaw < 0) ioFail(baseName_, "création du fichier temporaire impossible", errno);
  Fd fd(fdRaw);
  bool renamed = false;
  struct Cleanup {
    const std::string& p;
    bool& done;
    ~Cleanup() {
      if (!done) ::unlink(p.c_str());
    }
  } cleanup{tmp, renamed};

  auto step = [&](bool isWrite) {
    FaultPlan* f = faults_;
    if (!f) return;
    const int n = isWrite ? ++f->writes : ++f->syncs;
    if (f->atStep) f->atStep(isWrite ? "write" : "sync", n);
    if (isWrite && f->failWrite == n) ioFail(baseName_, "écriture impossible (simulée)", EIO);
    if (!isWrite && f->failSync == n) ioFail(baseName_, "synchronisation impossible (simulée)", EIO);
  };
  auto writeAll = [&](const uint8_t* data, size_t len) {
    step(true);
    while (len > 0) {
      const ssize_t n = ::write(fd.fd, data, len);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ioFail(baseName_, "écriture impossible", n < 0 ? errno : EIO);
      data += n;
      len -= static_cast<size_t>(n);
    }
  };

  // Runs of pages written in chunks; the masked header page is copied as it is on disk.
  const uint32_t ps = format_->pageSize;
  constexpr uint32_t kChunkPages = 16;
  std::vector<uint8_t> chunk;
  chunk.reserve(static_cast<size_t>(kChunkPages) * ps);
  for (uint32_t first = 0; first < pageCount_; first += kChunkPages) {
    chunk.clear();
    const uint32_t last = std::min(pageCount_, first + kChunkPages);
    for (uint32_t p = first; p < last; ++p) {
      if (auto it = changed_.find(p); it != changed_.end())
        chunk.insert(chunk.end(), it->second.begin(), it->second.end());
      else
        chunk.insert(chunk.end(), bytes_.begin() + static_cast<size_t>(p) * ps,
                     bytes_.begin() + static_cast<size_t>(p + 1) * ps);
    }
    writeAll(chunk.data(), chunk.size());
  }
  // The new file keeps the base's permissions (and its owner, when we may set it).
  struct stat orig {};
  if (::stat(path_.c_str(), &orig) == 0) {
    if (::fchmod(fd.fd, orig.st_mode & 07777) != 0) ioFail(baseName_, "copie des permissions impossible", errno);
    if (orig.st_uid != ::geteuid() || orig.st_gid != ::getegid()) {
      // Only root may give a file away; otherwise the base becomes ours, as a copy would.
      if (::fchown(fd.fd, orig.st_uid, orig.st_gid) != 0) errno = 0;
    }
  }
  step(false);
  if (::fsync(fd.fd) != 0) ioFail(baseName_, "synchronisation impossible", errno);
  if (::rename(tmp.c_str(), path_.c_str()) != 0) ioFail(baseName_, "remplacement de la base impossible", errno);
  renamed = true;
  // From here the new base is in place; syncing the folder makes the rename survive a
  // power cut. A failure here cannot undo the rename, so it is reported as it is.
  Fd dir(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  bool dirSynced = false;
  if (dir.fd >= 0) {
    try {
      step(false);
      dirSynced = ::fsync(dir.fd) == 0;
    } catch (const Error&) {
      dirSynced = false;
    }
  }

  // The committed state becomes the new base of the store.
  const size_t newSize = static_cast<size_t>(pageCount_) * ps;
  bytes_.resize(newSize);
  for (auto& [p, data] : changed_)
    if (p != 0) std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<size_t>(p) * ps);
  changed_.clear();
  basePages_ = pageCount_;
  struct stat after {};
  if (::fstat(fd.fd, &after) == 0) {
    dev_ = after.st_dev;
    ino_ = after.st_ino;
    size_ = after.st_size;
    mtimeNs_ = mtimeNs(after);
  }
  if (!dirSynced)
    throw Error(kDiskIo, "Base " + guillemets(baseName_) +
                             " : les enregistrements sont écrits mais le dossier n'a pas pu être synchronisé.");
}

}  // namespace jet
