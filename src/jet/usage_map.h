// Page usage maps, changed in place: the pages a table owns, the pages it has room on, and
// the base's free-page map (page 1).
//
// A map is a row on a data page, of a fixed length chosen when it was made:
//
//   inline:     | u8 0 | u32 first page | bitmap, bit n = page (first + n) |
//   reference:  | u8 1 | u32 map page 0 | u32 map page 1 | ... |
//     map page i (type 0x05):  | 05 01 00 00 | bitmap, bit n = page (i × bits per page + n) |
//     a pointer 0 means "no page yet" (none of its pages in the map).
//
// A table map treats pages outside its range as absent. When a page to add falls outside,
// the inline window first slides to start at the lowest page it holds; when the span no
// longer fits, the map becomes a reference map (same row, type 1). The free-page map of
// page 1 treats pages outside its range as free, which is why new pages at the end of the
// file need no entry there until the window is moved to cover them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "jet/page_store.h"

namespace jet {

class UsageMap {
 public:
  enum class Kind { Table, GlobalFree };
  UsageMap(PageStore& store, uint32_t page, uint8_t row, Kind kind);

  bool contains(uint32_t pageNumber);
  std::vector<uint32_t> pages();  // ascending
  std::optional<uint32_t> lastPage();
  // Sets or clears the page's bit: a page put to use is removed from the free-page map.
  void add(uint32_t pageNumber);
  void remove(uint32_t pageNumber);

 private:
  struct Bounds {
    uint32_t start = 0, end = 0;  // row bytes [start, end) on the map's page
  };
  Bounds bounds();
  void set(uint32_t pageNumber, bool on);
  uint32_t bitsPerMapPage() const;

  PageStore& store_;
  uint32_t page_;
  uint8_t row_;
  Kind kind_;
};

// Where a row lies on a data page: [start, end). Error 3049 when the row table says nonsense.
struct RowBounds {
  uint32_t start = 0, end = 0;
  bool deleted = false, overflow = false;
};
RowBounds rowBounds(const PageSource& source, std::span<const uint8_t> page, uint32_t pageNumber, uint32_t row);

}  // namespace jet
