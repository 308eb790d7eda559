// Reading an index B-tree: every entry in key order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "jet/file/page_source.h"
#include "jet/index/index_page.h"
#include "jet/table/table_def.h"

namespace jet {

struct IndexRowRef {
  std::string key;     // the key bytes stored for the row
  uint32_t page = 0;   // the row's data page
  uint8_t row = 0;     // and its number on that page
};

// Walks the index from its root page, node entries in order and then the node's tail, and
// calls `fn` for each leaf entry in key order (stops when it returns false). A damaged tree
// (a page that is not an index page, of another table, met twice, too deep, entries out of
// order across pages) is Error 3049 naming the base, the table and the page.
void walkIndex(PageSource& pages, const TableDef& table, const RealIndex& index,
               const std::function<bool(const IndexRowRef&)>& fn);

std::vector<IndexRowRef> readIndex(PageSource& pages, const TableDef& table, const RealIndex& index);

// The leaf pages of the index in key order, as the walk meets them (for checking the links
// between leaves).
std::vector<IndexPage> indexLeaves(PageSource& pages, const TableDef& table, const RealIndex& index);

}  // namespace jet
