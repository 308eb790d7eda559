// The channel pages come through. The reader works on any PageSource; the file-backed one
// below serves a base read whole from disk, and a writer may serve its own pages.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "jet/file/format.h"

namespace jet {

class PageSource {
 public:
  virtual ~PageSource() = default;
  virtual const Format& format() const = 0;
  virtual uint32_t pageCount() const = 0;
  // The bytes of page n (format().pageSize long); Error 3049 naming base and page when n is
  // past the end. Valid until the source is changed or destroyed.
  virtual std::span<const uint8_t> page(uint32_t n) = 0;
  virtual const std::string& baseName() const = 0;
};

// Pages a writer changes: a base open for one write operation (PageStore), or a new base
// being built in memory. The page, row, long-value, usage-map and index writers work on
// either, so that creating a base and appending to one write the same structures the same way.
class WritablePages : public PageSource {
 public:
  // The page for changing.
  virtual std::span<uint8_t> writablePage(uint32_t n) = 0;
  // A new zeroed page at the end; its number.
  virtual uint32_t appendPage() = 0;
};

// What the header page (page 0) says, once its masked area is unmasked.
struct Header {
  Version version = Version::Jet4;
  uint8_t aceVersion = 0;  // 0 Jet 3/4; ACE: the version byte, 2 (Access 2007) to 6 (2019 and later)
  uint16_t codePage = 0;
  uint16_t sortOrder = 0;
  uint8_t sortVersion = 0;  // Jet 4: 0 "General legacy"
  uint32_t databaseKey = 0;  // non-zero: every page but the header is encrypted
  bool hasPassword = false;
};

// Toggles the RC4 mask of the header's protected area (the same call masks and unmasks).
// `page0` must hold at least Format::kOffsetMaskStart + format.maskLength bytes.
void toggleHeaderMask(std::span<uint8_t> page0, const Format& format);

// Checks the engine name and version byte of raw (still masked) header bytes and decodes the
// fields; Error 3343 when the bytes are not a Jet 3/4 or ACE header. The caller decides what to
// do with a password or an encryption key.
Header readHeader(std::span<const uint8_t> rawPage0, const std::string& baseName);
// The format description a header's base is read with.
const Format& formatOf(const Header& header);

// Error 3027 unless the file at `path` (named `baseName`) is one Quillon writes into: an ACE
// base (Access 2007 and later) is read only. Reads the header alone, before anything is
// written; a file that is no base at all passes, for the opening to report it.
void requireWritableFormat(const std::string& path, const std::string& baseName);

// A base read from its file page by page as pages are asked for, header unmasked. Opening checks, in order: 3055 (empty name
// or a folder), 3044 (folder missing), 3024 (file missing), 3343 (not a Jet 3/4 or ACE base),
// 3031 (a database password is set; for ACE, the Office encryption a password brings),
// 3049 (encrypted pages, or a size that is not whole pages).
class FilePageSource final : public PageSource {
 public:
  static std::unique_ptr<FilePageSource> open(const std::string& path);
  // The same checks from 3343 on, for bytes already in memory (`path` names the base).
  static std::unique_ptr<FilePageSource> fromBytes(const std::string& path, std::vector<uint8_t> bytes);
  ~FilePageSource() override;
  FilePageSource(const FilePageSource&) = delete;
  FilePageSource& operator=(const FilePageSource&) = delete;

  const Format& format() const override { return *format_; }
  uint32_t pageCount() const override { return pageCount_; }
  std::span<const uint8_t> page(uint32_t n) override;
  const std::string& baseName() const override { return baseName_; }

  const Header& header() const { return header_; }
  const std::string& path() const { return path_; }
  uint64_t fileSize() const { return size_; }

 private:
  FilePageSource() = default;
  // Reads the header from the first bytes and checks the file as a whole (3343, 3049, 3031).
  void check(std::span<const uint8_t> head, uint64_t size);
  void checkHeader(std::span<const uint8_t> head, uint64_t size);
  // Reads every page not read yet and closes the file; false (file kept) when a read fails.
  bool readRestAndClose();
  friend void releaseReaders(const std::string& path);

  std::string path_, baseName_;
  std::ifstream file_;  // not open for a base given as bytes
  std::unique_ptr<uint8_t[]> data_;               // the whole file's room, filled page by page
  size_t size_ = 0;
  std::vector<bool> loaded_;
  const Format* format_ = nullptr;
  uint32_t pageCount_ = 0;
  Header header_;
};

// Has this process's open readers of the file at `path` read the pages they have not read yet
// and close the file, so that a commit may replace it: Windows replaces no file that a handle
// holds without delete sharing, as the C++ streams open files, and the program may keep a base
// open for reading while it appends to it. The readers go on serving the base as it was when
// they opened it, as a POSIX reader does from the replaced file. A reader whose read fails keeps
// its file, and the commit is then refused as for any program that holds the base.
void releaseReaders(const std::string& path);

}  // namespace jet
