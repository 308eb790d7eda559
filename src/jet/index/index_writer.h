// Adding entries to an index B-tree in place, as Access lays the tree out.
//
// The tree: the root page stays where the table definition says; leaves hold the entries in
// key order and are chained prev/next from the first to the last; a node holds, for each
// child, the child's last leaf entry and the child's page, except that a node with several
// children names the last one only in its `tail` field. Node pages are chained only with the
// nodes of the same parent.
//
// Inserting: the entry goes into the leaf where it sorts (key bytes, then row id). A page
// whose entries no longer fit is split: its first part moves to a new page linked in before
// it, and the parent gets an entry for the new page (the root, which cannot move, first hands
// all its entries down to a new child). When the new entry is the last of its leaf, the
// entries that carry that leaf's last entry in the nodes above are updated. Pages are written
// with prefix compression once their entries need it, and their free space and entry bitmap.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "jet/file/format.h"
#include "jet/file/page_store.h"
#include "jet/index/index_page.h"
#include "jet/table/table_def.h"

namespace jet {

class IndexWriter {
 public:
  // Gives the number of a fresh page for the index; the caller records it in the index's
  // usage map and the base's free-page map. By default: a page appended to the store.
  using PageAllocator = std::function<uint32_t()>;

  IndexWriter(PageStore& store, const TableDef& table, const RealIndex& index, PageAllocator allocate = {});

  // Whether some entry has exactly these key bytes (Access compares keys only: "a" and "A"
  // are the same key in a unique text index).
  bool contains(std::string_view key);

  // Adds the entry of row (page, row) and writes every page it changes into the store.
  // Returns true when no entry had these key bytes before (the table definition's count of
  // distinct keys then grows). Error 3049 when the tree is damaged, kNotSupported when the
  // key is too long for an index page.
  bool insert(std::string_view key, uint32_t page, uint8_t row);

  // Longest key the engine writes (592 bytes in Jet 3, 1197 in Jet 4).
  size_t maxKeyLength() const;

  // By default every insert writes the pages it changed into the store. An appender adding
  // many rows defers that: the changed pages are kept decoded and reach the store at flush(),
  // once, instead of being encoded again at every entry. Reading the index from the store
  // before flush() then sees it without those entries.
  void deferWrites() { deferred_ = true; }
  void flush();
  // Undoes the last insert() that returned normally, in memory only, so that a record refused
  // after its entries went in leaves no trace (an insert that throws undoes itself). For a
  // deferring writer, whose pages have not reached the store since.
  void undoLastInsert();

 private:
  struct Step {
    uint32_t page;
    size_t slot;  // index of the child among the node's entries; == entries.size(): the tail
  };

  IndexPage& load(uint32_t number);
  bool place(IndexPageEntry&& e, bool& isNew);  // false when the entry is there already
  void touch(uint32_t number);
  void save(uint32_t number);  // keeps the page as it is, for undoLastInsert
  // fitsOnPage, from the page's entry bytes kept from insert to insert rather than summed
  // again over every entry.
  bool fits(uint32_t number);
  uint32_t newPage(bool leaf);
  IndexPageEntry lastEntryOf(uint32_t number, int depth = 0);
  void propagateLast(std::vector<Step>& path, const IndexPageEntry& last);
  void split(std::vector<Step>& path, uint32_t number, bool appended);
  [[noreturn]] void damaged(uint32_t page, const std::string& what) const;

  PageStore& store_;
  const TableDef& table_;
  const RealIndex& index_;
  PageAllocator allocate_;
  std::unordered_map<uint32_t, IndexPage> pages_;  // pages read or made by this writer (nodes: references stay valid)
  std::unordered_set<uint32_t> dirty_;   // changed since they were last written to the store
  bool deferred_ = false;

  // What the last insert changed, in order, to undo it: an entry added, a node entry
  // replaced, a page saved whole before a split changed it, a page made, a page marked dirty.
  struct Change {
    enum Kind { Added, Replaced, Saved, Made, Dirtied } kind = Added;
    uint32_t page = 0;
    size_t slot = 0;
    IndexPageEntry entry;  // Replaced: the entry before
    IndexPage before;      // Saved
  };
  std::vector<Change> changes_;
  Change& record(Change::Kind kind, uint32_t page, size_t slot = 0);
  std::set<uint32_t> saved_;  // pages saved whole (or made) by the last insert
  std::unordered_map<uint32_t, size_t> entryBytes_;  // compressedSize(page, 0), for the pages known
};

// Longest index key the engine writes (592 bytes in Jet 3, 1197 in Jet 4): a longer one is
// refused with kNotSupported.
size_t maxIndexKeyLength(const Format& f);

// The key a row gets in an index, or nothing when the index leaves the row out (an
// IgnoreNulls index and every indexed column Null).
std::optional<std::string> rowIndexKey(const TableDef& table, const RealIndex& index, const Row& row, Version ver);

// Whether the real index must keep its keys distinct: its unique flag, or a primary key on it.
bool indexIsUnique(const TableDef& table, size_t realIndexNumber);

// Whether the row's key would repeat one already in a unique index (a row whose indexed
// columns are all Null never does, as in Access). Reads only; call it for every index
// before changing any page.
bool wouldDuplicate(PageStore& store, const TableDef& table, size_t realIndexNumber, const Row& row, Version ver);

}  // namespace jet
