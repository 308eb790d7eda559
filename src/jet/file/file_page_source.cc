/*
 * Opens an Access database file and serves it page by page. open() checks the path, reads at most
 * the first 4096 bytes, and validates the header through check(), checkHeader() and readHeader().
 * It then allocates a buffer the size of the whole file, keeps page 0 unmasked in it, and reads
 * every other page from disk the first time page() asks for it. Each source made by open() enters
 * a mutex-guarded registry and leaves it in its destructor. releaseReaders() uses that registry to
 * pull every remaining page of one file into memory and close the handle. fromBytes() builds a
 * fully loaded source from memory that is never registered.
 */
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "jet/file/durable_file.h"
#include "jet/file/page_source.h"
#include "jet/util/coding.h"
#include "jet/util/error.h"
#include "jet/util/paths.h"

namespace jet {
namespace {

namespace fs = std::filesystem;

// RC4 keystream of the fixed header key C7 DA 39 6B, as long as the longest masked area.
std::array<uint8_t, 128> headerKeystream() {
  const uint8_t key[4] = {0xC7, 0xDA, 0x39, 0x6B};
  std::array<uint8_t, 256> s;
  for (int i = 0; i < 256; ++i) s[i] = uint8_t(i);
  // Key scheduling: s starts as the identity permutation and is shuffled with the 4-byte key,
  // which repeats every 4 positions.
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % 4]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  std::array<uint8_t, 128> out;
  // Generation: each step swaps two entries of s and emits one byte. The 128 bytes bound the
  // maskLength that toggleHeaderMask can use, since it indexes keystream[i] for i < maskLength.
  for (int n = 0, i = 0, j = 0; n < 128; ++n) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    out[n] = s[(s[i] + s[j]) & 0xFF];
  }
  return out;
}

std::string inQuotes(const std::string& name) { return "« " + name + " »"; }

// The readers with an open file, for releaseReaders().
struct OpenReaders {
  std::mutex lock;
  std::set<FilePageSource*> sources;
};
// A function-local static is built on first use with thread-safe initialisation and lives until
// the program ends, so destructors of late sources still find it.
OpenReaders& openReaders() {
  static OpenReaders readers;
  return readers;
}

}  // namespace

// XOR undoes itself, so one call unmasks and a second call masks again. page0 must hold at least
// kOffsetMaskStart + maskLength bytes.
void toggleHeaderMask(std::span<uint8_t> page0, const Format& format) {
  static const std::array<uint8_t, 128> keystream = headerKeystream();
  for (uint32_t i = 0; i < format.maskLength; ++i) page0[Format::kOffsetMaskStart + i] ^= keystream[i];
}

Header readHeader(std::span<const uint8_t> raw, const std::string& baseName) {
  static const char kEngine[] = "Standard Jet DB";
  const auto notBase = [&] {
    return Error(kNotDatabase, "Le fichier " + inQuotes(baseName) +
                                   " n'est pas une base de données Access reconnue.");
  };
  static const char kAceEngine[] = "Standard ACE DB";
  // Needs kOffsetMaskStart + 128 bytes so that the copy into `page` and the unmasking below stay
  // in bounds.
  if (raw.size() < Format::kOffsetMaskStart + 128 || raw[0] != 0) throw notBase();
  // sizeof counts the terminating NUL, so the engine name must be followed by a zero byte to
  // match.
  const bool jet = std::memcmp(raw.data() + Format::kOffsetEngineName, kEngine, sizeof kEngine) == 0;
  const bool ace = std::memcmp(raw.data() + Format::kOffsetEngineName, kAceEngine, sizeof kAceEngine) == 0;
  if (!jet && !ace) throw notBase();
  // The version byte must agree with the engine name: Jet 0 or 1, ACE 2 (2007) to 6 (2019+).
  const uint32_t versionByte = raw[Format::kOffsetVersion];
  if (jet && versionByte > 1) throw notBase();
  if (ace && (versionByte < 2 || versionByte > 6))
    throw Error(kNotDatabase, "Le fichier " + inQuotes(baseName) +
                                  " est une base Access d'une version que Quillon ne connaît pas (version " +
                                  std::to_string(versionByte) + ").");
  Header h;
  // Byte 0 gives Jet3; byte 1 and every ACE byte use the Jet4 layout. A nonzero aceVersion makes
  // formatOf pick aceFormat() instead.
  h.version = versionByte == 0 ? Version::Jet3 : Version::Jet4;
  if (ace) h.aceVersion = uint8_t(versionByte);
  const Format& f = formatOf(h);
  // The unmasking works on a copy, so the caller's raw bytes stay masked.
  std::array<uint8_t, Format::kOffsetMaskStart + 128> page;
  std::memcpy(page.data(), raw.data(), page.size());
  toggleHeaderMask(page, f);
  h.codePage = u16(&page[Format::kOffsetCodePage]);
  h.databaseKey = u32(&page[Format::kOffsetDbKey]);
  h.sortOrder = u16(&page[f.offsetSortOrder]);
  if (h.version == Version::Jet4) h.sortVersion = page[f.offsetSortVersion];
  // Jet 4 further masks the password with the integer part of the creation date.
  std::array<uint8_t, 4> dateMask{};
  if (h.version == Version::Jet4) {
    double created = f64(&page[f.offsetCreationDate]);
    // The mask is computed only when the date is finite and inside int32 range, where the
    // conversion is defined; otherwise the mask stays all zero. Example: created 258.75 truncates
    // to 258 = 0x102, giving dateMask {02, 01, 00, 00}, lowest byte first.
    if (std::isfinite(created) && std::fabs(created) < 2147483647.0) {
      uint32_t m = uint32_t(int32_t(created));
      for (int i = 0; i < 4; ++i) dateMask[i] = uint8_t(m >> (8 * i));
    }
  }
  // The password counts as present when any byte differs from the date mask repeated every 4
  // bytes. For Jet3 the mask is zero, so any nonzero byte sets it.
  for (uint32_t i = 0; i < f.passwordLength; ++i)
    if ((page[Format::kOffsetPassword + i] ^ dateMask[i % 4]) != 0) h.hasPassword = true;
  return h;
}

const Format& formatOf(const Header& header) {
  return header.aceVersion ? aceFormat() : formatFor(header.version);
}

// Returns silently when the file cannot be read or is not a recognised base. It throws only for
// ACE bases.
void requireWritableFormat(const std::string& path, const std::string& baseName) {
  std::ifstream in(fsPath(path), std::ios::binary);
  std::array<uint8_t, Format::kOffsetMaskStart + 128> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()))) return;
  Header h;
  try {
    h = readHeader(head, baseName);
  } catch (const Error&) {
    return;
  }
  if (h.aceVersion)
    throw Error(kReadOnlyBase, "La base " + inQuotes(baseName) +
                                   " est une base Access 2007 ou plus récente (ACCDB) : Quillon écrit seulement dans "
                                   "les bases Access 97 et 2000–2003. Elle n'a pas été modifiée.",
                aboutBase(baseName));
}

std::unique_ptr<FilePageSource> FilePageSource::open(const std::string& path) {
  const fs::path p = fsPath(path);
  const std::string name = utf8Path(p.filename());
  std::error_code ec;
  // The error_code overloads do not throw; a failed query counts as false.
  if (path.empty() || name.empty() || fs::is_directory(p, ec))
    throw Error(kInvalidFileName, "« " + path + " » n'est pas un nom de fichier valide.");
  if (p.has_parent_path() && !fs::is_directory(p.parent_path(), ec))
    throw Error(kPathNotFound, "Le dossier « " + utf8Path(p.parent_path()) + " » n'existe pas.");
  if (!fs::exists(p, ec))
    throw Error(kFileNotFound, "Le fichier « " + path + " » est introuvable.");
  requireRegularFile(path, name);

  auto src = std::unique_ptr<FilePageSource>(new FilePageSource);
  src->path_ = path;
  src->baseName_ = name;
  // Unbuffered: every read is a whole page, straight into its place.
  src->file_.rdbuf()->pubsetbuf(nullptr, 0);
  src->file_.open(p, std::ios::binary);
  if (!src->file_) throw Error(kCannotOpen, "Impossible d'ouvrir le fichier " + inQuotes(name) + ".");
  const uintmax_t size = fs::file_size(p, ec);
  if (ec) throw Error(kDiskIo, "Impossible de lire le fichier " + inQuotes(name) + ".");
  // The limit is 2^32 pages of 4096 bytes, which is 17,592,186,044,416 bytes.
  if (size > (uintmax_t(1) << 32) * 4096)
    throw Error(kNotDatabase, "Le fichier " + inQuotes(name) + " est trop grand pour être une base Access.");
  std::vector<uint8_t> head(std::min<uintmax_t>(size, 4096));
  if (!head.empty() && !src->file_.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size())))
    throw Error(kDiskIo, "Impossible de lire le fichier " + inQuotes(name) + ".");
  src->check(head, size);
  // Pages are read when first asked for: a table's export touches only its own pages.
  src->size_ = size_t(size);
  // The buffer starts uninitialised. loaded_ records which pages hold file bytes, and only page 0
  // is copied now.
  src->data_ = std::make_unique_for_overwrite<uint8_t[]>(src->size_);
  src->loaded_.assign(src->pageCount_, false);
  std::memcpy(src->data_.get(), head.data(), src->format_->pageSize);
  src->loaded_[0] = true;
  // Page 0 is unmasked in place, so page(0) returns the readable header.
  toggleHeaderMask({src->data_.get(), src->format_->pageSize}, *src->format_);
  // The source is registered only after every check has passed, so a failed open never leaves it
  // in the registry.
  std::lock_guard guard(openReaders().lock);
  openReaders().sources.insert(src.get());
  return src;
}

FilePageSource::~FilePageSource() {
  std::lock_guard guard(openReaders().lock);
  openReaders().sources.erase(this);
}

// Returns true at once when the handle is already closed. On a read error it returns false and
// leaves the file open.
bool FilePageSource::readRestAndClose() {
  if (!file_.is_open()) return true;
  try {
    // page() goes to disk only for pages whose loaded_ flag is still false.
    for (uint32_t n = 0; n < pageCount_; ++n) page(n);
  } catch (const Error&) {
    return false;
  }
  file_.close();
  return true;
}

// Holds the registry lock throughout. fs::equivalent matches the same file under another spelling
// of its path; when it fails it returns false and that source is skipped. Sources that fail to
// read stay registered and keep their handle.
void releaseReaders(const std::string& path) {
  std::lock_guard guard(openReaders().lock);
  const fs::path target = fsPath(path);
  auto& sources = openReaders().sources;
  for (auto it = sources.begin(); it != sources.end();) {
    std::error_code ec;
    if (fs::equivalent(fsPath((*it)->path_), target, ec) && (*it)->readRestAndClose())
      it = sources.erase(it);
    else
      ++it;
  }
}

// Every page is marked loaded and file_ is never opened. readRestAndClose() therefore returns true
// at once, and releaseReaders() never sees this source.
std::unique_ptr<FilePageSource> FilePageSource::fromBytes(const std::string& path, std::vector<uint8_t> bytes) {
  auto src = std::unique_ptr<FilePageSource>(new FilePageSource);
  src->path_ = path;
  src->baseName_ = fileNameOf(path);
  src->check(bytes, bytes.size());
  src->size_ = bytes.size();
  src->data_ = std::make_unique_for_overwrite<uint8_t[]>(src->size_);
  std::memcpy(src->data_.get(), bytes.data(), src->size_);
  src->loaded_.assign(src->pageCount_, true);
  toggleHeaderMask({src->data_.get(), src->format_->pageSize}, *src->format_);
  return src;
}

// An error that carries no base yet is rethrown with the same number and message plus
// aboutBase(name). One that already names a base passes through unchanged.
void FilePageSource::check(std::span<const uint8_t> head, uint64_t size) {
  const std::string& name = baseName_;
  try {
    checkHeader(head, size);
  } catch (const Error& e) {
    if (!e.base().empty()) throw;
    throw Error(e.number(), e.what(), aboutBase(name));
  }
}

void FilePageSource::checkHeader(std::span<const uint8_t> head, uint64_t size) {
  const std::string& name = baseName_;
  header_ = readHeader(head, name);
  format_ = &formatOf(header_);
  // An ACE base with a password is encrypted whole (Office encryption): nothing in it can be
  // read without the password, so it is refused before anything else is looked at.
  if (header_.aceVersion && (header_.databaseKey != 0 || header_.hasPassword))
    throw Error(kNotValidPassword, "La base " + inQuotes(name) +
                                       " est protégée par un mot de passe d'Access 2007 ou plus récent, que Quillon ne lit pas.");
  const uint32_t ps = format_->pageSize;
  // Example with 4096-byte pages: 8192 bytes are refused as too small, 12290 as not a whole number
  // of pages, and 12288 give 3 pages.
  if (size < 3 * ps || size % ps != 0)
    throw Error(kCorrupt, "La base " + inQuotes(name) + " est endommagée : le fichier est tronqué (" +
                              std::to_string(size) + " octets, pas un nombre entier de pages).");
  // The Jet password and encryption checks run only after the size check, so a truncated base is
  // reported as damaged first.
  if (header_.hasPassword)
    throw Error(kNotValidPassword, "La base " + inQuotes(name) +
                                       " est protégée par un mot de passe de base de données.");
  if (header_.databaseKey != 0)
    throw Error(kCorrupt, "La base " + inQuotes(name) +
                              " est chiffrée ; Quillon ne lit pas les bases chiffrées.");
  pageCount_ = uint32_t(size / ps);
}

std::span<const uint8_t> FilePageSource::page(uint32_t n) {
  if (n >= pageCount_)
    throw Error(kCorrupt,
                "La base " + inQuotes(baseName_) + " est endommagée : la page " + std::to_string(n) +
                    " est au-delà de la fin du fichier (" + std::to_string(pageCount_) + " pages).",
                aboutBase(baseName_, n));
  const uint32_t ps = format_->pageSize;
  // n is widened before multiplying because a 32-bit product overflows: for example, n = 2^20 with
  // 4096-byte pages reaches 2^32.
  uint8_t* at = data_.get() + size_t(n) * ps;
  if (!loaded_[n]) {
    // Clears eof or fail flags left by an earlier failed read; otherwise seekg would fail as well.
    file_.clear();
    if (!file_.seekg(std::streamoff(n) * ps) || !file_.read(reinterpret_cast<char*>(at), ps))
      throw Error(kDiskIo, "Impossible de lire la page " + std::to_string(n) + " de la base " + inQuotes(baseName_) + ".",
                  aboutBase(baseName_, n));
    // The page is marked loaded only after a whole successful read, so a failed read is tried
    // again on the next call.
    loaded_[n] = true;
  }
  return std::span<const uint8_t>(at, ps);
}

}  // namespace jet
