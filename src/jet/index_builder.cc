#include "jet/index_builder.h"

#include <stdexcept>

#include "jet/put_bytes.h"

namespace jet {

bool operator<(const IndexEntry& a, const IndexEntry& b) {
  if (a.key != b.key) return a.key < b.key;  // char_traits<char> compares as unsigned char
  if (a.page != b.page) return a.page < b.page;
  return a.row < b.row;
}

namespace {

struct PageDraft {
  uint32_t number = 0;
  bool leaf = true;
  std::vector<std::string> entries;  // on the page, in order
  std::string last;                  // last leaf entry (key + row id) under this page
  uint32_t tail = 0;                 // node pages: the last child, which has no entry
  uint32_t prev = 0, next = 0;
};

// Index page:
//   0x00 u8 0x04 leaf / 0x03 node, 0x01 u8 0x01, 0x02 u16 free space, 0x04 u32 TDEF page,
//   [Jet4 u32 0], u32 prev, u32 next, u32 tail (last child of a node page), u16 prefix
//   length (0: the engine does not compress), entry bitmap (bit n set where an entry ends n
//   bytes after the first entry's start), entries from offsetIndexFirstEntry.
//   Leaf entry: key, u24 BE data page, u8 row. Node entry: the last leaf entry under the
//   child, u32 BE child page.
Bytes encodePage(const Format& f, uint32_t tdefPage, const PageDraft& d) {
  Bytes p(f.pageSize, 0);
  put8(p, 0, d.leaf ? Format::kPageIndexLeaf : Format::kPageIndexNode);
  put8(p, 1, 0x01);
  put32(p, 4, tdefPage);
  put32(p, f.offsetIndexPrevPage, d.prev);
  put32(p, f.offsetIndexNextPage, d.next);
  put32(p, f.offsetIndexTailPage, d.tail);
  put16(p, f.offsetIndexPrefixLength, 0);
  size_t end = 0;
  for (const std::string& e : d.entries) {
    if (f.offsetIndexFirstEntry + end + e.size() > f.pageSize) throw std::logic_error("index page overflow");
    std::copy(e.begin(), e.end(), p.begin() + static_cast<std::ptrdiff_t>(f.offsetIndexFirstEntry + end));
    end += e.size();
    p[f.offsetIndexBitmap + end / 8] |= static_cast<uint8_t>(1u << (end % 8));
  }
  put16(p, 2, static_cast<uint32_t>(f.pageSize - f.offsetIndexFirstEntry - end));
  return p;
}

}  // namespace

std::vector<std::pair<uint32_t, Bytes>> buildIndexPages(const Format& f, uint32_t tdefPage, uint32_t root,
                                                        const std::vector<IndexEntry>& entries,
                                                        const std::function<uint32_t()>& allocate) {
  const size_t capacity = f.pageSize - f.offsetIndexFirstEntry;

  // Leaves, filled in key order.
  std::vector<PageDraft> level;
  size_t used = capacity + 1;
  for (const IndexEntry& e : entries) {
    std::string bytes = e.key;
    append24BE(bytes, e.page);
    bytes.push_back(static_cast<char>(e.row));
    if (bytes.size() > capacity) throw std::logic_error("index entry larger than a page");
    if (used + bytes.size() > capacity) {
      level.emplace_back();
      used = 0;
    }
    used += bytes.size();
    level.back().last = bytes;
    level.back().entries.push_back(std::move(bytes));
  }
  if (level.empty()) level.emplace_back();

  std::vector<PageDraft> done;
  auto numberAndLink = [&](std::vector<PageDraft>& pages, bool isTop) {
    for (size_t i = 0; i < pages.size(); ++i) pages[i].number = isTop ? root : allocate();
    for (size_t i = 0; i < pages.size(); ++i) {
      pages[i].prev = i > 0 ? pages[i - 1].number : 0;
      pages[i].next = i + 1 < pages.size() ? pages[i + 1].number : 0;
    }
  };

  // Node levels until one page holds the level. Each node page has an entry for every child
  // but its last, which it names as its tail.
  while (level.size() > 1) {
    numberAndLink(level, false);
    std::vector<PageDraft> parents;
    size_t i = 0;
    while (i < level.size()) {
      PageDraft node;
      node.leaf = false;
      size_t bytes = 0;
      size_t j = i;
      // Entries while the next child is not the level's last and still fits; child j is the tail.
      while (j + 1 < level.size() && bytes + level[j].last.size() + 4 <= capacity) {
        std::string e = level[j].last;
        append32BE(e, level[j].number);
        bytes += e.size();
        node.entries.push_back(std::move(e));
        ++j;
      }
      // Never leave a lone child for a node page of its own: give this page one child less.
      if (level.size() - (j + 1) == 1 && node.entries.size() >= 2) {
        node.entries.pop_back();
        --j;
      }
      node.tail = level[j].number;
      node.last = level[j].last;
      parents.push_back(std::move(node));
      i = j + 1;
    }
    for (PageDraft& d : level) done.push_back(std::move(d));
    level = std::move(parents);
  }
  numberAndLink(level, true);
  done.push_back(std::move(level.front()));

  std::vector<std::pair<uint32_t, Bytes>> out;
  out.reserve(done.size());
  for (const PageDraft& d : done) out.emplace_back(d.number, encodePage(f, tdefPage, d));
  return out;
}

}  // namespace jet
