/*
 * Builds usage-map rows and map pages for new files, and reads and edits existing map rows in
 * place through UsageMap. rowBounds turns a data page's row table into a byte range.
 * UsageMap::bounds calls it at the start of every query and edit, so the row is reread from the
 * store each time and nothing is cached. contains, pages and lastPage read either the inline
 * bitmap or the map pages a reference row points to. add and remove go through set, which may
 * slide an inline window, turn a table map into a reference map, or append new map pages.
 */
#include "jet/file/usage_map.h"

#include <stdexcept>

#include "jet/util/coding.h"
#include "jet/util/damage.h"

namespace jet {

namespace {
// Access writes 64-byte bitmaps in Jet 4 and 128-byte bitmaps in Jet 3 (both cover 4 MiB).
uint32_t bitmapBytes(const Format& f) { return f.version == Version::Jet4 ? 64 : 128; }
}  // namespace

uint32_t mapRowSize(const Format& f) { return Format::kOffsetMapBitmap + bitmapBytes(f); }
// Each bitmap byte holds eight pages, so Jet 4 gives 64 × 8 = 512 pages.
uint32_t inlineMapSpan(const Format& f) { return bitmapBytes(f) * 8; }
// With a 4096-byte page and the 4-byte map page header this is (4096 − 4) × 8 = 32736 pages per
// map page.
uint32_t mapPageSpan(const Format& f) { return (f.pageSize - Format::kMapReferencePageHeader) * 8; }
// The type byte is excluded and each pointer takes 4 bytes: (69 − 1) / 4 = 17 slots for Jet 4,
// (133 − 1) / 4 = 33 for Jet 3.
uint32_t referenceMapSlots(const Format& f) { return (mapRowSize(f) - 1) / 4; }

// Bits go least significant first: with start 100, page 110 is bit 10, so byte kOffsetMapBitmap +
// 1 gets mask 0x04.
Bytes inlineMapRow(const Format& f, uint32_t start, const std::vector<uint32_t>& pages) {
  Bytes row(mapRowSize(f), 0);
  put8(row, 0, Format::kMapInline);
  put32(row, Format::kOffsetMapStartPage, start);
  for (uint32_t p : pages) {
    // Testing p < start first keeps the unsigned p - start from wrapping to a huge value.
    if (p < start || p - start >= inlineMapSpan(f)) throw std::logic_error("page outside an inline usage map");
    const uint32_t bit = p - start;
    row[Format::kOffsetMapBitmap + bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
  }
  return row;
}

// Pointer i sits at byte 1 + 4i; slots beyond mapPages.size() stay 0, meaning no map page.
Bytes referenceMapRow(const Format& f, const std::vector<uint32_t>& mapPages) {
  if (mapPages.size() > referenceMapSlots(f)) throw std::logic_error("usage map too large");
  Bytes row(mapRowSize(f), 0);
  put8(row, 0, Format::kMapReference);
  for (size_t i = 0; i < mapPages.size(); ++i) put32(row, 1 + 4 * i, mapPages[i]);
  return row;
}

// Pages outside this slot's range are skipped, so the same full page list can be passed for every
// slot; lo and hi are 64-bit so slot × span cannot overflow.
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

namespace {

constexpr uint32_t kInlineHeader = 5;  // type byte + first page

}  // namespace

// Rows are packed downward from the page end: a row ends where the previous entry's row begins,
// and row 0 ends at the page size. Flags share the u16 entry with the offset. Example: on a
// 4096-byte page, row 0 at 4000 is [4000, 4096) and row 1 at 3950 is [3950, 4000).
RowBounds rowBounds(const PageSource& source, std::span<const uint8_t> page, uint32_t pageNumber, uint32_t row) {
  const Format& f = source.format();
  const uint32_t count = u16(page.data() + f.offsetDataRowCount);
  if (row >= count || f.offsetDataRowTable + 2u * count > page.size())
    throwDamaged(source.baseName(), pageNumber, "ligne " + std::to_string(row) + " absente de la page");
  const uint16_t raw = u16(page.data() + f.offsetDataRowTable + 2 * row);
  RowBounds b;
  b.deleted = raw & Format::kRowDeleted;
  b.overflow = raw & Format::kRowOverflow;
  b.start = raw & Format::kRowOffsetMask;
  b.end = row == 0 ? f.pageSize : (u16(page.data() + f.offsetDataRowTable + 2 * (row - 1)) & Format::kRowOffsetMask);
  // The row must also start after the row table, whose entries are 2 bytes each.
  if (b.start > b.end || b.end > f.pageSize || b.start < f.offsetDataRowTable + 2u * count)
    throwDamaged(source.baseName(), pageNumber, "table des lignes incohérente");
  return b;
}

UsageMap::UsageMap(WritablePages& store, uint32_t page, uint8_t row, Kind kind)
    : store_(store), page_(page), row_(row), kind_(kind) {}

// A deleted row, or one shorter than the type byte plus a u32, is rejected here. Callers can then
// read p[b.start] and the u32 at b.start + 1 without further checks.
UsageMap::Bounds UsageMap::bounds() {
  const auto p = store_.page(page_);
  const RowBounds r = rowBounds(store_, p, page_, row_);
  if (r.end - r.start < kInlineHeader || r.deleted)
    throwDamaged(store_.baseName(), page_, "carte d'utilisation des pages illisible");
  return {r.start, r.end};
}

uint32_t UsageMap::bitsPerMapPage() const { return mapPageSpan(store_.format()); }

// The bitmap length comes from the row's own length, not from the format. A page outside the
// covered range counts as free for the free-page map and as absent for a table map. A reference
// slot whose pointer is 0 answers false for both kinds.
bool UsageMap::contains(uint32_t n) {
  const Bounds b = bounds();
  const auto p = store_.page(page_);
  if (p[b.start] == Format::kMapInline) {
    const uint32_t first = u32(p.data() + b.start + 1);
    const uint64_t bits = uint64_t(b.end - b.start - kInlineHeader) * 8;
    if (n < first || n - first >= bits) return kind_ == Kind::GlobalFree;
    const uint32_t i = n - first;
    return p[b.start + kInlineHeader + i / 8] & (1u << (i % 8));
  }
  const uint32_t per = bitsPerMapPage();
  // Slot s covers pages [s × per, (s + 1) × per).
  const uint32_t slot = n / per;
  if (slot >= (b.end - b.start - 1) / 4) return kind_ == Kind::GlobalFree;
  const uint32_t mp = u32(p.data() + b.start + 1 + 4 * slot);
  if (mp == 0) return false;
  const auto m = store_.page(mp);
  const uint32_t i = n % per;
  return m[Format::kMapReferencePageHeader + i / 8] & (1u << (i % 8));
}

// The result is ascending because each bitmap is scanned from its lowest bit, and reference slots
// are visited in order over increasing ranges. A pointer past the page count, or to a page not of
// the usage-map type, raises a damage error.
std::vector<uint32_t> UsageMap::pages() {
  std::vector<uint32_t> out;
  const Bounds b = bounds();
  const auto p = store_.page(page_);
  auto scan = [&](std::span<const uint8_t> bits, uint32_t first) {
    for (uint32_t i = 0; i < bits.size(); ++i)
      if (bits[i])
        for (uint32_t k = 0; k < 8; ++k)
          if (bits[i] & (1u << k)) out.push_back(first + i * 8 + k);
  };
  if (p[b.start] == Format::kMapInline) {
    scan(p.subspan(b.start + kInlineHeader, b.end - b.start - kInlineHeader), u32(p.data() + b.start + 1));
    return out;
  }
  if (p[b.start] != Format::kMapReference) throwDamaged(store_.baseName(), page_, "type de carte d'utilisation inconnu");
  const uint32_t slots = (b.end - b.start - 1) / 4;
  for (uint32_t s = 0; s < slots; ++s) {
    const uint32_t mp = u32(store_.page(page_).data() + b.start + 1 + 4 * s);
    if (mp == 0) continue;
    if (mp >= store_.pageCount() || store_.page(mp)[0] != Format::kPageUsageMap)
      throwDamaged(store_.baseName(), mp, "page de carte d'utilisation attendue");
    // Everything after the 4-byte header is bitmap; its first bit is page s × per.
    scan(store_.page(mp).subspan(Format::kMapReferencePageHeader), s * bitsPerMapPage());
  }
  return out;
}

// From the end of the bitmap: the last page is asked for at every new row.
std::optional<uint32_t> UsageMap::lastPage() {
  // Bytes are scanned from the end and bits from 7 down, so the first set bit found is the highest
  // page. Reference slots are tried from the last one, and the first with any bit wins; nullopt
  // means the map is empty.
  const Bounds b = bounds();
  const auto p = store_.page(page_);
  auto highest = [](std::span<const uint8_t> bits, uint32_t first) -> std::optional<uint32_t> {
    for (size_t i = bits.size(); i-- > 0;)
      if (bits[i])
        for (int k = 7; k >= 0; --k)
          if (bits[i] & (1u << k)) return first + uint32_t(i) * 8 + uint32_t(k);
    return std::nullopt;
  };
  if (p[b.start] == Format::kMapInline)
    return highest(p.subspan(b.start + kInlineHeader, b.end - b.start - kInlineHeader), u32(p.data() + b.start + 1));
  if (p[b.start] != Format::kMapReference) throwDamaged(store_.baseName(), page_, "type de carte d'utilisation inconnu");
  for (uint32_t s = (b.end - b.start - 1) / 4; s-- > 0;) {
    const uint32_t mp = u32(store_.page(page_).data() + b.start + 1 + 4 * s);
    if (mp == 0) continue;
    if (mp >= store_.pageCount() || store_.page(mp)[0] != Format::kPageUsageMap)
      throwDamaged(store_.baseName(), mp, "page de carte d'utilisation attendue");
    if (auto h = highest(store_.page(mp).subspan(Format::kMapReferencePageHeader), s * bitsPerMapPage())) return h;
  }
  return std::nullopt;
}

// For the free-page map, add marks the page free and remove marks it in use.
void UsageMap::add(uint32_t n) { set(n, true); }
void UsageMap::remove(uint32_t n) { set(n, false); }

// `on` is the bit's new value: for a table map "the page is in the map", for the free-page
// map "the page is free".
void UsageMap::set(uint32_t n, bool on) {
  // The page is read through page() and a writable copy is taken only when a byte actually
  // changes.
  const Bounds b = bounds();
  auto p = store_.page(page_);
  const uint8_t type = p[b.start];
  if (type == Format::kMapInline) {
    const uint32_t first = u32(p.data() + b.start + 1);
    const uint32_t bits = (b.end - b.start - kInlineHeader) * 8;
    if (n >= first && n - first < bits) {
      auto w = store_.writablePage(page_);
      const uint32_t i = n - first;
      if (on)
        w[b.start + kInlineHeader + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
      else
        w[b.start + kInlineHeader + i / 8] &= static_cast<uint8_t>(~(1u << (i % 8)));
      return;
    }
    if (kind_ == Kind::GlobalFree) {
      // Outside the window every page counts as free: freeing needs nothing, and a page
      // put to use before the window is left alone (the window only moves forward).
      if (on || n < first) return;
      // Move the window so that the page sits in its middle: pages newly covered start
      // free, except the pages between the old end and the new page, which are in use
      // (they were appended before it).
      const uint32_t newFirst = n >= bits / 2 ? n - bits / 2 : 0;
      std::vector<bool> state(bits, true);
      for (uint32_t k = 0; k < bits; ++k) {
        const uint32_t pg = newFirst + k;
        if (pg >= first && pg - first < bits)
          state[k] = p[b.start + kInlineHeader + (pg - first) / 8] & (1u << ((pg - first) % 8));
        else if (pg < store_.pageCount())
          state[k] = false;
      }
      // n is at least bits here, so n − newFirst equals bits / 2 and always lies inside the
      // window.
      state[n - newFirst] = false;
      auto w = store_.writablePage(page_);
      put32(w, b.start + 1, newFirst);
      // Every bit of the window is rewritten, since its start moved and old bits no longer match
      // their pages.
      for (uint32_t k = 0; k < bits; ++k) {
        uint8_t& byte = w[b.start + kInlineHeader + k / 8];
        if (state[k])
          byte |= static_cast<uint8_t>(1u << (k % 8));
        else
          byte &= static_cast<uint8_t>(~(1u << (k % 8)));
      }
      return;
    }
    if (!on) return;  // removing a page the map never held
    // Table map: slide the window to start at the lowest page, or become a reference map.
    std::vector<uint32_t> held = pages();
    held.push_back(n);
    uint32_t lo = n, hi = n;
    for (uint32_t pg : held) {
      lo = std::min(lo, pg);
      hi = std::max(hi, pg);
    }
    auto w = store_.writablePage(page_);
    // Only the start page and bitmap are cleared; the type byte at b.start is kept.
    std::fill(w.begin() + b.start + 1, w.begin() + b.end, 0);
    // Example: bits 512, held {1000, 1005}, add 900 gives lo 900 and hi 1005. The span 105 fits,
    // so the window starts at 900 with bits 0, 100 and 105.
    if (hi - lo < bits) {
      put32(w, b.start + 1, lo);
      for (uint32_t pg : held) {
        const uint32_t i = pg - lo;
        w[b.start + kInlineHeader + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
      }
      return;
    }
    // The row was already zeroed, so every slot pointer reads 0. Each recursive set then takes the
    // reference path below and appends the map pages it needs.
    w[b.start] = Format::kMapReference;
    for (uint32_t pg : held) set(pg, true);
    return;
  }
  if (type != Format::kMapReference) throwDamaged(store_.baseName(), page_, "type de carte d'utilisation inconnu");

  const uint32_t per = bitsPerMapPage();
  const uint32_t slot = n / per;
  const uint32_t slots = (b.end - b.start - 1) / 4;
  // Past the last slot, freeing or removing is ignored. Adding to a table map fails: with 17 slots
  // and 4096-byte pages, pages from 17 × 32736 = 556512 on cannot be held.
  if (slot >= slots) {
    if (kind_ == Kind::GlobalFree || !on) return;
    throw Error(kNotSupported, "Base « " + store_.baseName() + " » : la carte d'utilisation ne peut pas couvrir la page " +
                                   std::to_string(n) + " (base trop grande).",
                aboutBase(store_.baseName(), page_));
  }
  uint32_t mp = u32(p.data() + b.start + 1 + 4 * slot);
  // A new map page gets the 05 01 header and its pointer is written into the row slot, so later
  // calls find it.
  if (mp == 0) {
    // A free-page map without that map page knows nothing of its pages: leave it so.
    if (kind_ == Kind::GlobalFree || !on) return;
    mp = store_.appendPage();
    auto m = store_.writablePage(mp);
    m[0] = Format::kPageUsageMap;
    m[1] = 0x01;
    put32(store_.writablePage(page_), b.start + 1 + 4 * slot, mp);
  }
  auto m = store_.writablePage(mp);
  // The bit index is the page's offset within its slot's range.
  const uint32_t i = n % per;
  uint8_t& byte = m[Format::kMapReferencePageHeader + i / 8];
  if (on)
    byte |= static_cast<uint8_t>(1u << (i % 8));
  else
    byte &= static_cast<uint8_t>(~(1u << (i % 8)));
}

}  // namespace jet
