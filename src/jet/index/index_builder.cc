#include "jet/index/index_builder.h"

#include <stdexcept>

#include "jet/index/index_page.h"

namespace jet {

bool operator<(const IndexEntry& a, const IndexEntry& b) {
  if (a.key != b.key) return a.key < b.key;  // char_traits<char> compares as unsigned char
  if (a.page != b.page) return a.page < b.page;
  return a.row < b.row;
}

namespace {

struct PageDraft {
  IndexPage page;
  size_t bytes = 0;        // entry bytes on the page, uncompressed
  IndexPageEntry last;     // last leaf entry under this page
};

}  // namespace

std::vector<std::pair<uint32_t, Bytes>> buildIndexPages(const Format& f, uint32_t tdefPage, uint32_t root,
                                                        const std::vector<IndexEntry>& entries,
                                                        const std::function<uint32_t()>& allocate) {
  const size_t capacity = indexPageCapacity(f);

  // Leaves, filled in key order, whole: Access compresses a page only when it must.
  std::vector<PageDraft> level;
  for (const IndexEntry& e : entries) {
    IndexPageEntry pe{e.key, e.page, e.row, 0};
    const size_t size = entrySize(pe, true);
    if (size > capacity) throw std::logic_error("index entry larger than a page");
    if (level.empty() || level.back().bytes + size > capacity) level.emplace_back();
    level.back().bytes += size;
    level.back().last = pe;
    level.back().page.entries.push_back(std::move(pe));
  }
  if (level.empty()) level.emplace_back();

  std::vector<PageDraft> done;
  auto numberAndLink = [&](std::vector<PageDraft>& pages, bool isTop) {
    for (PageDraft& d : pages) {
      d.page.number = isTop ? root : allocate();
      d.page.tdefPage = tdefPage;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
      pages[i].page.prev = i > 0 ? pages[i - 1].page.number : 0;
      pages[i].page.next = i + 1 < pages.size() ? pages[i + 1].page.number : 0;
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
      node.page.leaf = false;
      size_t j = i;
      // Entries while the next child is not the level's last and still fits; child j is the tail.
      while (j + 1 < level.size() && node.bytes + entrySize(level[j].last, false) <= capacity) {
        IndexPageEntry e = level[j].last;
        e.child = level[j].page.number;
        node.bytes += entrySize(e, false);
        node.page.entries.push_back(std::move(e));
        ++j;
      }
      // Never leave a lone child for a node page of its own: give this page one child less.
      if (level.size() - (j + 1) == 1 && node.page.entries.size() >= 2) {
        node.page.entries.pop_back();
        --j;
      }
      node.page.tail = level[j].page.number;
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
  for (const PageDraft& d : done) {
    Bytes bytes(f.pageSize, 0);
    writeIndexPage(bytes, d.page, f);
    out.emplace_back(d.page.number, std::move(bytes));
  }
  return out;
}

}  // namespace jet
