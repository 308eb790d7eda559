// An index B-tree built whole from its entries, bottom-up: full leaf pages chained in key
// order, then levels of node pages up to the root.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "jet/file/format.h"
#include "jet/util/value.h"

namespace jet {

struct IndexEntry {
  std::string key;  // the key bytes (index_key.h)
  uint32_t page = 0;
  uint8_t row = 0;
};

// Orders entries as Access does: key bytes unsigned, then row id.
bool operator<(const IndexEntry& a, const IndexEntry& b);

// Pages of the index holding `entries` (sorted), its root at page `root`; further pages are
// numbered by `allocate`. An empty index is one empty leaf page.
std::vector<std::pair<uint32_t, Bytes>> buildIndexPages(const Format& format, uint32_t tdefPage,
                                                        uint32_t root,
                                                        const std::vector<IndexEntry>& entries,
                                                        const std::function<uint32_t()>& allocate);

}  // namespace jet
