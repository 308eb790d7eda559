// What the append tests check on a base after writing: every row with its address, and
// every index walked leaf by leaf against the keys of those rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "jet/db/database.h"
#include "jet/index/index_key.h"
#include "jet/index/index_page.h"
#include "jet/index/index_writer.h"
#include "jet/table/data_page.h"
#include "jet/table/row_reader.h"
#include "jet/util/coding.h"
#include "jet/util/text.h"

namespace writertest {

struct Located {
  uint32_t page = 0;
  uint8_t row = 0;
  jet::Row values;
};

// Live rows of a table in stored order, each with the address its index entries name.
inline std::vector<Located> locatedRows(jet::PageSource& src, const jet::TableDef& t, jet::CodePageDecoder& cp) {
  std::vector<Located> out;
  jet::RowReader reader(src, t, cp);
  for (uint32_t p : jet::usageMapPages(src, t.ownedPages, t.name)) {
    const auto page = src.page(p);
    if (page[0] != jet::Format::kPageData || jet::u32(page.data() + jet::Format::kOffsetDataTdefPage) != t.tdefPage)
      continue;
    const uint32_t n = jet::rowCount(src, page, p, t.name);
    for (uint32_t r = 0; r < n; ++r) {
      const jet::RowSlot slot = jet::rowSlot(src, src.page(p), p, r, t.name);
      if (slot.deleted()) continue;
      Located l{p, static_cast<uint8_t>(r), {}};
      reader.decode(jet::rowAt(src, p, r, t.name), p, l.values);
      out.push_back(std::move(l));
    }
  }
  return out;
}

struct Walk {
  std::vector<jet::IndexPageEntry> entries;  // leaf entries, first leaf to last
  int depth = 0;                             // 1: the root is a leaf
  size_t leaves = 0;
};

// Goes down the first children to the first leaf, then along the leaf chain.
inline Walk walkIndex(jet::PageSource& src, uint32_t root) {
  Walk w;
  uint32_t p = root;
  std::set<uint32_t> seen;
  for (;;) {
    ++w.depth;
    const jet::IndexPage page = jet::parseIndexPage(src.page(p), p, src.format(), src.baseName());
    if (page.leaf) break;
    p = page.entries.empty() ? page.tail : page.entries.front().child;
    if (!seen.insert(p).second || w.depth > 20) throw std::runtime_error("index loop");
  }
  std::set<uint32_t> leaves;
  while (p != 0) {
    const jet::IndexPage page = jet::parseIndexPage(src.page(p), p, src.format(), src.baseName());
    EXPECT_TRUE(page.leaf) << "page " << p << " in the leaf chain is not a leaf";
    w.entries.insert(w.entries.end(), page.entries.begin(), page.entries.end());
    ++w.leaves;
    if (!leaves.insert(p).second) throw std::runtime_error("leaf chain loop");
    p = page.next;
  }
  return w;
}

// Every real index holds exactly one entry per row it covers, with the encoder's key bytes,
// in key order. Returns the deepest index's depth.
inline int expectIndexesMatchRows(jet::PageSource& src, const jet::TableDef& t, jet::Version v,
                                  const std::vector<Located>& rows) {
  int deepest = 0;
  for (const jet::RealIndex& ri : t.realIndexes) {
    std::vector<jet::IndexPageEntry> expected;
    for (const Located& l : rows) {
      const auto key = jet::rowIndexKey(t, ri, l.values, v);
      if (!key) continue;
      jet::IndexPageEntry e;
      e.key = *key;
      e.page = l.page;
      e.row = l.row;
      expected.push_back(e);
    }
    std::sort(expected.begin(), expected.end());
    const Walk w = walkIndex(src, ri.rootPage);
    deepest = std::max(deepest, w.depth);
    EXPECT_EQ(w.entries.size(), expected.size()) << t.name << " index at page " << ri.rootPage;
    for (size_t i = 0; i < std::min(w.entries.size(), expected.size()); ++i) {
      EXPECT_EQ(w.entries[i].key, expected[i].key) << t.name << " index at page " << ri.rootPage << " entry " << i;
      EXPECT_EQ(w.entries[i].page, expected[i].page) << t.name << " entry " << i;
      EXPECT_EQ(w.entries[i].row, expected[i].row) << t.name << " entry " << i;
      if (::testing::Test::HasFailure()) break;
    }
  }
  return deepest;
}

}  // namespace writertest
