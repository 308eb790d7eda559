// A base opened for one write operation: pages are changed in memory, new pages are added
// at the end, and commit() makes the file hold either everything or nothing of it.
//
// Safety. The base is never written in place. commit() writes a complete new file beside the
// base (unchanged pages copied from the base, changed and new pages from memory) through a
// DurableFile, with the base's permissions. Every reader, Access included, sees the old base
// or the new one, never a mixture; a crash, a full disk or an I/O error before the rename
// leaves the old base and at worst a stray temporary file, which the next writer removes.
// Since the rename gives the base a new inode, a base with several hard links would split
// into two files: such a base is refused (3051) rather than silently split.
//
// Exclusion. While the store lives, it holds the base's lock file (see BaseLock): a second
// writer, or a base another program holds, is refused with 3045 before anything is touched.
// On Windows the base itself is also held open sharing reading only, so that no other program
// opens it for writing until the store ends (see HeldBase). A read-only file or folder is
// refused with 3051.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "jet/file/durable_file.h"
#include "jet/file/held_base.h"
#include "jet/file/lock_file.h"
#include "jet/file/page_source.h"

namespace jet {

class PageStore final : public WritablePages {
 public:
  // Opens `path` for writing; the same path checks as for reading (3055, 3044, 3024, 3343,
  // 3031, 3049), then 3051 for a read-only file or folder or a hard-linked base, 3045 for a
  // base in use.
  static std::unique_ptr<PageStore> open(const std::string& path, FaultPlan* faults = nullptr);
  ~PageStore() override;  // discards what was not committed, releases the lock

  PageStore(const PageStore&) = delete;
  PageStore& operator=(const PageStore&) = delete;

  const Format& format() const override { return *format_; }
  uint32_t pageCount() const override { return pageCount_; }
  std::span<const uint8_t> page(uint32_t n) override;
  const std::string& baseName() const override { return baseName_; }

  const Header& header() const { return header_; }
  const std::string& path() const { return path_; }

  // The page for changing (copied on first change). Page 0 is never changed.
  std::span<uint8_t> writablePage(uint32_t n) override;
  // A new zeroed page at the end of the file; its number.
  uint32_t appendPage() override;

  bool dirty() const { return !changed_.empty(); }
  // Makes every change reach the file, or none of them (Error 3043 on an I/O failure, 3045
  // when another program changed the base meanwhile). The store stays usable either way.
  void commit();
  // Forgets every change since the last commit.
  void rollback();

  // One record's changes can be undone alone: mark() before them, then either dropMark()
  // or undoToMark(). The cost is one copy of each page the first time it changes.
  void mark();
  void dropMark();
  void undoToMark();

 private:
  PageStore() = default;
  void readBase();

  std::string path_, baseName_, lockPath_;
  const Format* format_ = nullptr;
  Header header_;
  std::vector<uint8_t> bytes_;  // the base as on disk (header masked)
  std::vector<uint8_t> page0_;  // page 0 with its masked area clear
  uint32_t basePages_ = 0;      // pages in bytes_
  uint32_t pageCount_ = 0;      // including appended pages
  std::map<uint32_t, std::vector<uint8_t>> changed_;
  struct Undo {
    uint32_t pageCount = 0;
    std::map<uint32_t, std::optional<std::vector<uint8_t>>> before;  // nullopt: was unchanged
  };
  std::optional<Undo> undo_;
  FaultPlan* faults_ = nullptr;

  std::unique_ptr<BaseLock> lock_;
  std::unique_ptr<HeldBase> held_;
  // The base file as read, to notice another program's change before commit.
  FileStamp stamp_;
};

}  // namespace jet
