#include "jet/index/index_writer.h"

#include <algorithm>

#include "jet/index/index_key.h"
#include "jet/util/error.h"

namespace jet {
namespace {

constexpr int kMaxDepth = 32;  // as the reader: deeper means a loop

size_t lowerBound(const std::vector<IndexPageEntry>& entries, const IndexPageEntry& e) {
  // Rows appended in key order (an autonumber, a counter) go after the last entry: one
  // comparison instead of a search.
  if (!entries.empty() && entries.back() < e) return entries.size();
  return static_cast<size_t>(std::lower_bound(entries.begin(), entries.end(), e) - entries.begin());
}

bool allIndexedNull(const TableDef& t, const RealIndex& idx, const Row& row) {
  for (const IndexColumn& ic : idx.columns) {
    for (size_t i = 0; i < t.columns.size() && i < row.size(); ++i) {
      if (t.columns[i].number == ic.columnNumber && !isNull(row[i])) return false;
    }
  }
  return true;
}

}  // namespace

IndexWriter::IndexWriter(PageStore& store, const TableDef& table, const RealIndex& index, PageAllocator allocate)
    : store_(store), table_(table), index_(index), allocate_(std::move(allocate)) {}

void IndexWriter::damaged(uint32_t page, const std::string& what) const {
  throw Error(kCorrupt, "La base « " + store_.baseName() + " » est endommagée : un index de la table « " +
                            table_.name + " », page " + std::to_string(page) + ", " + what + ".",
              ErrorContext{store_.baseName(), table_.name, page});
}

size_t maxIndexKeyLength(const Format& f) {
  // Splits only need one entry to fit a page; a third of a page keeps even the longest text
  // keys of a Text(255) column (at worst about 580 bytes in Jet 3, 1030 in Jet 4) writable
  // while a node still holds a few children.
  return indexPageCapacity(f) / 3 - 8;
}

size_t IndexWriter::maxKeyLength() const { return maxIndexKeyLength(store_.format()); }

IndexPage& IndexWriter::load(uint32_t number) {
  auto it = pages_.find(number);
  if (it != pages_.end()) return it->second;
  if (number == 0 || number >= store_.pageCount()) damaged(number, "n'existe pas");
  IndexPage page;
  try {
    page = parseIndexPage(store_.page(number), number, store_.format(), store_.baseName());
  } catch (const Error& e) {
    throw Error(e.number(), e.what(), ErrorContext{e.base(), table_.name, e.page()});  // the page knows no table
  }
  if (page.tdefPage != table_.tdefPage) damaged(number, "appartient à une autre table");
  return pages_.emplace(number, std::move(page)).first->second;
}

void IndexWriter::flush() {
  for (uint32_t n : dirty_) writeIndexPage(store_.writablePage(n), pages_.at(n), store_.format());
  dirty_.clear();
}

void IndexWriter::touch(uint32_t number) {
  if (dirty_.insert(number).second) record(Change::Dirtied, number);
}

void IndexWriter::save(uint32_t number) {
  entryBytes_.erase(number);  // a split is about to change the page: its size is summed again
  if (!saved_.insert(number).second) return;
  const IndexPage& page = load(number);
  record(Change::Saved, number).before = page;
}

bool IndexWriter::fits(uint32_t number) {
  const IndexPage& p = load(number);
  auto it = entryBytes_.find(number);
  if (it == entryBytes_.end()) it = entryBytes_.emplace(number, compressedSize(p, 0)).first;
  const Format& f = store_.format();
  const size_t capacity = indexPageCapacity(f);
  if (it->second <= capacity) return true;
  // Too big whole: as fitsOnPage, with the shared prefix left out of all but the first entry.
  const size_t prefix = std::min<size_t>(sharedPrefix(p), f.version == Version::Jet3 ? 255 : 65535);
  return p.entries.size() >= 2 && it->second - prefix * (p.entries.size() - 1) <= capacity;
}

IndexWriter::Change& IndexWriter::record(Change::Kind kind, uint32_t page, size_t slot) {
  Change& c = changes_.emplace_back();
  c.kind = kind;
  c.page = page;
  c.slot = slot;
  return c;
}

void IndexWriter::undoLastInsert() {
  entryBytes_.clear();
  for (auto c = changes_.rbegin(); c != changes_.rend(); ++c) {
    switch (c->kind) {
      case Change::Added: {
        auto& entries = pages_.at(c->page).entries;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(c->slot));
        break;
      }
      case Change::Replaced:
        pages_.at(c->page).entries.at(c->slot) = std::move(c->entry);
        break;
      case Change::Saved:
        pages_[c->page] = std::move(c->before);
        break;
      case Change::Made:
        pages_.erase(c->page);
        break;
      case Change::Dirtied:
        dirty_.erase(c->page);
        break;
    }
  }
  changes_.clear();
  saved_.clear();
}

uint32_t IndexWriter::newPage(bool leaf) {
  const uint32_t n = allocate_ ? allocate_() : store_.appendPage();
  IndexPage page;
  page.number = n;
  page.leaf = leaf;
  page.tdefPage = table_.tdefPage;
  pages_[n] = std::move(page);
  record(Change::Made, n);
  saved_.insert(n);
  touch(n);
  return n;
}

IndexPageEntry IndexWriter::lastEntryOf(uint32_t number, int depth) {
  if (depth > kMaxDepth) damaged(number, "est trop profonde (boucle ?)");
  const IndexPage& page = load(number);
  if (!page.leaf && page.tail != 0) return lastEntryOf(page.tail, depth + 1);
  if (page.entries.empty()) damaged(number, "est vide");
  IndexPageEntry last = page.entries.back();
  last.child = 0;  // a node entry already carries its child's last leaf entry
  return last;
}

bool IndexWriter::contains(std::string_view key) {
  const IndexPageEntry target{std::string(key), 0, 0, 0};
  uint32_t n = index_.rootPage;
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) damaged(n, "est trop profonde (boucle ?)");
    const IndexPage& page = load(n);
    const size_t i = lowerBound(page.entries, target);
    if (page.leaf) return i < page.entries.size() && page.entries[i].key == key;
    if (i < page.entries.size()) {
      n = page.entries[i].child;
    } else if (page.tail != 0) {
      n = page.tail;
    } else {
      return false;  // beyond every key
    }
  }
}

bool IndexWriter::insert(std::string_view key, uint32_t page, uint8_t row) {
  if (key.size() > maxKeyLength()) {
    throw Error(kNotSupported, "La clé d'index d'une ligne de la table « " + table_.name + " » est trop longue (" +
                                   std::to_string(key.size()) + " octets) pour une page d'index.",
                ErrorContext{store_.baseName(), table_.name, std::nullopt});
  }
  IndexPageEntry e{std::string(key), page, row, 0};
  changes_.clear();
  saved_.clear();
  bool isNew = false;
  try {
    if (!place(std::move(e), isNew)) return false;
  } catch (...) {
    undoLastInsert();
    throw;
  }
  if (!deferred_) flush();
  return isNew;
}

bool IndexWriter::place(IndexPageEntry&& e, bool& isNew) {

  std::vector<Step> path;
  uint32_t n = index_.rootPage;
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) damaged(n, "est trop profonde (boucle ?)");
    const IndexPage& p = load(n);
    if (p.leaf) break;
    if (p.entries.empty() && p.tail == 0) damaged(n, "est une page de nœud sans entrée");
    const size_t i = lowerBound(p.entries, e);
    Step step{n, i};
    if (i < p.entries.size()) {
      n = p.entries[i].child;
    } else if (p.tail != 0) {
      n = p.tail;
    } else {
      step.slot = i - 1;
      n = p.entries.back().child;
    }
    path.push_back(step);
  }

  IndexPage& leaf = load(n);
  const size_t pos = lowerBound(leaf.entries, e);
  if (pos < leaf.entries.size() && leaf.entries[pos] == e) return false;  // already listed
  // Entries of one key lie side by side: the key is known when a neighbour of the new
  // entry has it, looked for in the next leaf over only when the entry lands at an end.
  if ((pos > 0 && leaf.entries[pos - 1].key == e.key) || (pos < leaf.entries.size() && leaf.entries[pos].key == e.key)) {
    isNew = false;
  } else if ((pos == 0 && leaf.prev != 0) || (pos == leaf.entries.size() && leaf.next != 0)) {
    isNew = !contains(e.key);
  } else {
    isNew = true;
  }
  const IndexPageEntry& added = *leaf.entries.insert(leaf.entries.begin() + static_cast<std::ptrdiff_t>(pos), std::move(e));
  record(Change::Added, n, pos);
  if (auto it = entryBytes_.find(n); it != entryBytes_.end()) it->second += entrySize(added, leaf.leaf);
  touch(n);
  const bool last = pos + 1 == leaf.entries.size();
  if (last) propagateLast(path, added);
  split(path, n, last && leaf.next == 0);
  return true;
}

void IndexWriter::propagateLast(std::vector<Step>& path, const IndexPageEntry& last) {
  for (size_t k = path.size(); k-- > 0;) {
    IndexPage& p = load(path[k].page);
    const size_t s = path[k].slot;
    if (s == p.entries.size()) continue;  // the child is the tail: nothing stored here
    if (!saved_.count(p.number)) record(Change::Replaced, p.number, s).entry = p.entries[s];
    entryBytes_.erase(p.number);
    p.entries[s].key = last.key;
    p.entries[s].page = last.page;
    p.entries[s].row = last.row;
    touch(p.number);
    if (!(s + 1 == p.entries.size() && p.tail == 0)) break;
  }
}

// Splits page `number` until it fits, then its parent, and so on up: `path` holds the steps
// from the root down to the page's parent.
void IndexWriter::split(std::vector<Step>& path, uint32_t number, bool appended) {
  const Format& f = store_.format();
  for (;;) {
    if (fits(number)) return;

    if (number == index_.rootPage) {
      // The root stays where the table definition points: its entries go down to a new page.
      const bool leaf = load(number).leaf;
      save(number);
      const uint32_t c = newPage(leaf);
      IndexPage& root = load(number);
      IndexPage& child = load(c);
      child.entries = std::move(root.entries);
      child.tail = root.tail;
      root.leaf = false;
      root.tail = 0;
      root.prev = root.next = 0;
      IndexPageEntry down = lastEntryOf(c);
      down.child = c;
      root.entries = {down};
      touch(number);
      path.assign(1, Step{number, 0});
      number = c;
      continue;
    }

    IndexPage& x = load(number);
    const size_t n = x.entries.size();
    if (n < 2) damaged(number, "a une entrée plus grande qu'une page");

    // Where to cut: an entry added after the last one of the last leaf (rows added in key
    // order) leaves the full page as it is; otherwise the entry bytes are halved.
    size_t k;
    if (appended && x.leaf) {
      k = n - 1;
    } else {
      const size_t prefix = sharedPrefix(x);
      std::vector<size_t> weight(n);
      size_t total = 0;
      for (size_t i = 0; i < n; ++i) {
        weight[i] = entrySize(x.entries[i], x.leaf) - (i == 0 ? 0 : prefix);
        total += weight[i];
      }
      size_t acc = 0;
      k = 0;
      while (k < n - 1 && (k == 0 || acc + weight[k] <= total / 2)) acc += weight[k++];
    }
    IndexPage left;
    left.leaf = x.leaf;
    left.entries.assign(x.entries.begin(), x.entries.begin() + static_cast<std::ptrdiff_t>(k));
    while (k > 1 && !fitsOnPage(left, f)) {
      left.entries.pop_back();
      --k;
    }

    save(number);
    if (x.prev != 0) save(x.prev);
    const uint32_t q = newPage(x.leaf);
    IndexPage& xp = load(number);  // (references into the map stay valid; reload for clarity)
    IndexPage& qp = load(q);
    qp.entries.assign(xp.entries.begin(), xp.entries.begin() + static_cast<std::ptrdiff_t>(k));
    xp.entries.erase(xp.entries.begin(), xp.entries.begin() + static_cast<std::ptrdiff_t>(k));

    // q goes in before number on their level.
    qp.prev = xp.prev;
    qp.next = number;
    if (xp.prev != 0) {
      load(xp.prev).next = q;
      touch(xp.prev);
    }
    xp.prev = q;

    if (!qp.leaf) {
      if (qp.entries.size() >= 2) {
        qp.tail = qp.entries.back().child;
        qp.entries.pop_back();
      }
      // Nodes are chained only under one parent: q's last child and number's first part ways.
      const uint32_t lastChild = qp.tail != 0 ? qp.tail : qp.entries.back().child;
      IndexPage& lc = load(lastChild);
      if (!lc.leaf && lc.next != 0) {
        save(lastChild);
        save(lc.next);
        load(lc.next).prev = 0;
        touch(lc.next);
        lc.next = 0;
        touch(lastChild);
      }
    }
    touch(number);
    touch(q);

    IndexPageEntry up = lastEntryOf(q);
    up.child = q;
    const Step parentStep = path.back();
    save(parentStep.page);
    IndexPage& parent = load(parentStep.page);
    parent.entries.insert(parent.entries.begin() + static_cast<std::ptrdiff_t>(std::min(parentStep.slot, parent.entries.size())), up);
    if (parent.tail == 0 && parent.entries.size() >= 2) {
      parent.tail = parent.entries.back().child;
      parent.entries.pop_back();
    }
    touch(parentStep.page);

    if (!fitsOnPage(load(number), f)) {
      // What stayed is still too big: cut it again, under the same parent (its slot moved on).
      ++path.back().slot;
      appended = false;
      continue;
    }
    number = parentStep.page;
    path.pop_back();
    appended = false;
  }
}

std::optional<std::string> rowIndexKey(const TableDef& table, const RealIndex& index, const Row& row, Version ver) {
  if (index.ignoreNulls() && allIndexedNull(table, index, row)) return std::nullopt;
  return encodeKey(table, index, row, ver);
}

bool indexIsUnique(const TableDef& table, size_t realIndexNumber) {
  if (table.realIndexes.at(realIndexNumber).unique()) return true;
  for (const IndexDef& d : table.indexes) {
    if (d.realIndex == realIndexNumber && d.primary()) return true;
  }
  return false;
}

bool wouldDuplicate(PageStore& store, const TableDef& table, size_t realIndexNumber, const Row& row, Version ver) {
  if (!indexIsUnique(table, realIndexNumber)) return false;
  const RealIndex& index = table.realIndexes.at(realIndexNumber);
  if (allIndexedNull(table, index, row)) return false;
  const std::optional<std::string> key = rowIndexKey(table, index, row, ver);
  if (!key) return false;
  IndexWriter reader(store, table, index);
  return reader.contains(*key);
}

}  // namespace jet
