#include "jet/usage_map_writer.h"

#include <algorithm>
#include <stdexcept>

#include "jet/put_bytes.h"

namespace jet {

namespace {
// Access writes 64-byte bitmaps in Jet 4 and 128-byte bitmaps in Jet 3 (both cover 4 MiB).
uint32_t bitmapBytes(const Format& f) { return f.version == Version::Jet4 ? 64 : 128; }
}  // namespace

uint32_t mapRowSize(const Format& f) { return Format::kOffsetMapBitmap + bitmapBytes(f); }
uint32_t inlineMapSpan(const Format& f) { return bitmapBytes(f) * 8; }
uint32_t mapPageSpan(const Format& f) { return (f.pageSize - Format::kMapReferencePageHeader) * 8; }
uint32_t referenceMapSlots(const Format& f) { return (mapRowSize(f) - 1) / 4; }

bool fitsInline(const Format& f, const std::vector<uint32_t>& pages, uint32_t* start) {
  if (pages.empty()) {
    *start = 0;
    return true;
  }
  const auto [lo, hi] = std::minmax_element(pages.begin(), pages.end());
  // A window from page 0 is what Access writes for small files; otherwise start at the first
  // page, rounded down so that bytes line up with the pages of the window.
  const uint32_t first = *hi < inlineMapSpan(f) ? 0 : (*lo / 8) * 8;
  if (*hi - first >= inlineMapSpan(f)) return false;
  *start = first;
  return true;
}

Bytes inlineMapRow(const Format& f, uint32_t start, const std::vector<uint32_t>& pages) {
  Bytes row(mapRowSize(f), 0);
  put8(row, 0, Format::kMapInline);
  put32(row, Format::kOffsetMapStartPage, start);
  for (uint32_t p : pages) {
    if (p < start || p - start >= inlineMapSpan(f)) throw std::logic_error("page outside an inline usage map");
    const uint32_t bit = p - start;
    row[Format::kOffsetMapBitmap + bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
  }
  return row;
}

Bytes referenceMapRow(const Format& f, const std::vector<uint32_t>& mapPages) {
  if (mapPages.size() > referenceMapSlots(f)) throw std::logic_error("usage map too large");
  Bytes row(mapRowSize(f), 0);
  put8(row, 0, Format::kMapReference);
  for (size_t i = 0; i < mapPages.size(); ++i) put32(row, 1 + 4 * i, mapPages[i]);
  return row;
}

Bytes referenceMapPage(const Format& f, uint32_t slot, const std::vector<uint32_t>& pages) {
  Bytes p(f.pageSize, 0);
  put8(p, 0, Format::kPageUsageMap);
  put8(p, 1, 0x01);
  const uint64_t lo = uint64_t(slot) * mapPageSpan(f), hi = lo + mapPageSpan(f);
  for (uint32_t page : pages) {
    if (page < lo || page >= hi) continue;
    const uint32_t bit = static_cast<uint32_t>(page - lo);
    p[Format::kMapReferencePageHeader + bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
  }
  return p;
}

}  // namespace jet
