// A base opened for one write operation: pages are changed in memory, new pages are added
// at the end, and commit() makes the file hold either everything or nothing of it.
//
// Safety. The base is never written in place. commit() writes a complete new file beside the
// base (unchanged pages copied from the base, changed and new pages from memory), syncs it,
// gives it the base's permissions, renames it over the base and syncs the folder. Every
// reader, Access included, sees the old base or the new one, never a mixture; a crash, a full
// disk or an I/O error before the rename leaves the old base and at worst a stray temporary
// file, which the next writer removes.
//
// Exclusion. While the store lives, the base's lock file (`NAME.ldb` beside `NAME.mdb`, as
// Jet keeps it, so that Access sees the base in use) is held with an exclusive flock and an
// fcntl write lock. A second writer, or a base with a lock file that another program holds
// locked, is refused with 3045 before anything is touched; a lock file the store created is
// removed when it closes. A read-only file or folder is refused with 3051.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "jet/page_source.h"

namespace jet {

// Test hooks: make the n-th write or sync of a commit fail (1-based; 0 = never), or call
// `atStep` before each of them (a test may end the process there to play a crash).
struct FaultPlan {
  int failWrite = 0;
  int failSync = 0;
  int writes = 0;  // counted by the store
  int syncs = 0;
  std::function<void(const char* what, int n)> atStep;
};

class PageStore final : public PageSource {
 public:
  // Opens `path` for writing; the same path checks as for reading (3055, 3044, 3024, 3343,
  // 3031, 3049), then 3051 for a read-only file or folder, 3045 for a base in use.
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
  std::span<uint8_t> writablePage(uint32_t n);
  // A new zeroed page at the end of the file; its number.
  uint32_t appendPage();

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
  void lock();
  void unlock() noexcept;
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

  int lockFd_ = -1;
  bool createdLock_ = false;
  // Identity of the base file when read, to notice another program's change before commit.
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  off_t size_ = 0;
  int64_t mtimeNs_ = 0;
};

// The lock file Jet keeps beside a base: same name, extension ".ldb".
std::string lockFilePath(const std::string& basePath);

}  // namespace jet
