// Usage maps as the engine writes them: one bit per page, in a row of a data page (inline), or
// in pages of their own that the row points to (reference).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "jet/format.h"
#include "jet/value.h"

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
// Whether `pages` fit one inline row, and from which start page (a multiple of 8).
bool fitsInline(const Format& format, const std::vector<uint32_t>& pages, uint32_t* start);

// Reference row: type 1, then u32 pointers to the map pages (0 where no page is needed).
Bytes referenceMapRow(const Format& format, const std::vector<uint32_t>& mapPages);
// Map page `slot` of a reference map: 05 01 00 00, then the bitmap of pages
// [slot × span, (slot + 1) × span).
Bytes referenceMapPage(const Format& format, uint32_t slot, const std::vector<uint32_t>& pages);

}  // namespace jet
