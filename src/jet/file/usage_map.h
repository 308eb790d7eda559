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

#include "jet/file/page_source.h"
#include "jet/util/value.h"

namespace jet {

// Bytes of one map row as Access writes them: 69 (Jet 4) or 133 (Jet 3), a type byte then
// either u32 start page + bitmap, or u32 pointers to map pages.
uint32_t mapRowSize(const Format& format);
// Pages one inline row covers from its start page: 512 (Jet 4) / 1024 (Jet 3).
uint32_t inlineMapSpan(const Format& format);
// Pages one map page (type 0x05) covers: (pageSize - 4) × 8.
uint32_t mapPageSpan(const Format& format);
// Map pages one reference row can point to.
uint32_t referenceMapSlots(const Format& format);

// Inline row: type 0, u32 start page, bitmap (bit k = page start + k). `pages` must all lie
// in [start, start + inlineMapSpan).
Bytes inlineMapRow(const Format& format, uint32_t start, const std::vector<uint32_t>& pages);
// Reference row: type 1, then u32 pointers to the map pages (0 where no page is needed).
Bytes referenceMapRow(const Format& format, const std::vector<uint32_t>& mapPages);
// Map page `slot` of a reference map: 05 01 00 00, then the bitmap of pages
// [slot × span, (slot + 1) × span).
Bytes referenceMapPage(const Format& format, uint32_t slot, const std::vector<uint32_t>& pages);

// A map row already on a page, read and changed in place.
class UsageMap {
 public:
  enum class Kind { Table, GlobalFree };
  UsageMap(WritablePages& store, uint32_t page, uint8_t row, Kind kind);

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

  WritablePages& store_;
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
