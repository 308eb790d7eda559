#include "jet/file/page_store.h"

#include <algorithm>
#include <filesystem>

#include "jet/file/file_fault.h"
#include "jet/file/file_system.h"
#include "jet/util/error.h"
#include "jet/util/paths.h"

namespace fs = std::filesystem;

namespace jet {

namespace {

std::string guillemets(const std::string& name) { return "« " + name + " »"; }

}  // namespace

std::unique_ptr<PageStore> PageStore::open(const std::string& path, FaultPlan* faults) {
  std::unique_ptr<PageStore> s(new PageStore);
  s->faults_ = faults;
  const fs::path given = fsPath(path);
  s->baseName_ = utf8Path(given.filename());
  const ErrorContext named = aboutBase(s->baseName_);
  if (path.empty() || s->baseName_.empty())
    throw Error(kInvalidFileName, "« " + path + " » n'est pas un nom de fichier valide.", named);
  if (!isFolder(utf8Path(folderOf(path))))
    throw Error(kPathNotFound, "Le dossier de la base " + guillemets(path) + " n'existe pas.", named);
  if (isFolder(path))
    throw FileFault(kInvalidFileName, guillemets(path) + " est un dossier, pas une base.", Cause::InTheWay, named);
  if (!stampOf(path)) throw Error(kFileNotFound, "La base " + guillemets(path) + " est introuvable.", named);
  requireRegularFile(path, s->baseName_);
  // Write through links: the rename replaces the file they lead to, never the link.
  s->path_ = resolvedPath(path);

  // Read-only: Windows' read-only attribute is the absence of every write bit; the folder
  // must take the new file and the lock file.
  const auto st = stampOf(s->path_);
  if (!st) throw Error(kFileNotFound, "La base " + guillemets(path) + " est introuvable.", named);
  const std::string dir = utf8Path(fsPath(s->path_).parent_path());
  if (!fileIsWritable(s->path_))
    throw FileFault(kCannotOpen, "La base " + guillemets(s->baseName_) + " est en lecture seule : elle n'a pas été modifiée.",
                    Cause::ReadOnly, named);
  if (!folderIsWritable(dir))
    throw FileFault(kCannotOpen, "Le dossier de la base " + guillemets(s->baseName_) +
                                     " est en lecture seule : la base n'a pas été modifiée.", Cause::ReadOnly, named);
  // The rename of a commit gives the base a new inode: its other names would keep the old
  // content, and the school would have two bases where it had one.
  if (st->links > 1)
    throw FileFault(kCannotOpen, "La base " + guillemets(s->baseName_) + " a plusieurs noms (liens physiques) : " +
                                     "Quillon n'y écrit pas, pour ne pas la séparer en deux bases différentes. "
                                     "Faites-en une copie sous un seul nom, puis ajoutez les fiches à cette copie.",
                    Cause::HardLink, named);

  // An Access 2007+ base is read only: refused before its lock file or anything else is made.
  requireWritableFormat(s->path_, s->baseName_);
  s->lock_ = std::make_unique<BaseLock>(s->path_, s->baseName_);
  s->readBase();
  // Temporary files of a writer that died before its rename: nobody else can own them now.
  sweepTemporaryFiles(s->path_);
  return s;
}

PageStore::~PageStore() = default;

void PageStore::readBase() {
  held_ = std::make_unique<HeldBase>(path_, baseName_);
  bytes_ = held_->readAll(stamp_);

  header_ = readHeader(bytes_, baseName_);
  if (header_.aceVersion) requireWritableFormat(path_, baseName_);
  format_ = &formatFor(header_.version);
  if (header_.hasPassword)
    throw Error(kNotValidPassword, "La base " + guillemets(baseName_) + " est protégée par un mot de passe.", aboutBase(baseName_));
  if (header_.databaseKey != 0)
    throw Error(kCorrupt, "La base " + guillemets(baseName_) + " est chiffrée : elle ne peut pas être modifiée.", aboutBase(baseName_));
  if (bytes_.size() % format_->pageSize != 0 || bytes_.size() < 3u * format_->pageSize)
    throw Error(kCorrupt, "La base " + guillemets(baseName_) + " est endommagée (taille incohérente).", aboutBase(baseName_));
  basePages_ = pageCount_ = static_cast<uint32_t>(bytes_.size() / format_->pageSize);
  page0_.assign(bytes_.begin(), bytes_.begin() + format_->pageSize);
  toggleHeaderMask(page0_, *format_);
}

std::span<const uint8_t> PageStore::page(uint32_t n) {
  if (n >= pageCount_)
    throw Error(kCorrupt, "Base " + guillemets(baseName_) + " endommagée : la page " + std::to_string(n) +
                              " est au-delà de la fin du fichier.",
                aboutBase(baseName_, n));
  if (n == 0) return page0_;
  if (auto it = changed_.find(n); it != changed_.end()) return it->second;
  return {bytes_.data() + static_cast<size_t>(n) * format_->pageSize, format_->pageSize};
}

std::span<uint8_t> PageStore::writablePage(uint32_t n) {
  if (n == 0 || n >= pageCount_)
    throw Error(kCorrupt, "Base " + guillemets(baseName_) + " : écriture refusée sur la page " + std::to_string(n) + ".",
                aboutBase(baseName_, n));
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
  held_->hold();
  const auto now = stampOf(path_);
  if (!now || !now->sameState(stamp_))
    throw Error(kFileInUse, "La base " + guillemets(baseName_) +
                                " a été modifiée par un autre programme pendant l'écriture : rien n'a été enregistré.", aboutBase(baseName_));

  DurableFile out(path_, Placement::Replace, "Base " + guillemets(baseName_), "la base n'a pas été modifiée", faults_);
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
    out.write(chunk);
  }
  // The new file keeps the base's permissions (and its owner, when we may set it).
  out.setMode(now->mode, now->owner, now->group);
  held_->letGo();
  const DurableFile::Placed placed = out.place();
  // Held again for the next commit; another program that opened the base in between is
  // refused then, before anything is written.
  try {
    held_->hold();
  } catch (const Error&) {
  }

  // The committed state becomes the new base of the store.
  const size_t newSize = static_cast<size_t>(pageCount_) * ps;
  bytes_.resize(newSize);
  for (auto& [p, data] : changed_)
    if (p != 0) std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<size_t>(p) * ps);
  changed_.clear();
  basePages_ = pageCount_;
  stamp_ = placed.stamp;
  if (!placed.folderSynced)
    throw Error(kDiskIo, "Base " + guillemets(baseName_) +
                             " : les enregistrements sont écrits mais le dossier n'a pas pu être synchronisé.", aboutBase(baseName_));
}

}  // namespace jet
