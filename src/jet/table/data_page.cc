/*
 * Reads rows and usage maps off data pages, checking each offset against the page before returning
 * a span into it. rowSlot turns one offset entry into row bytes within the bounds rowCount gives,
 * rowAt follows moved-row pointers from page to page through rowSlot, and usageMapPages reads its
 * map row through rowAt and expands the bitmaps into page numbers. Any inconsistency throws
 * through throwDamaged with the base name, page number and table.
 */
#include "jet/table/data_page.h"

#include "jet/util/coding.h"
#include "jet/util/damage.h"

namespace jet {

uint32_t rowCount(PageSource& src, std::span<const uint8_t> p, uint32_t n, const std::string& table) {
  const Format& f = src.format();
  uint32_t count = u16(&p[f.offsetDataRowCount]);
  // The row table must fit on the page: count entries end at offsetDataRowTable + 2 × count, which
  // may not pass pageSize.
  if (count > Format::kMaxRowsPerPage || f.offsetDataRowTable + 2 * count > f.pageSize)
    throwDamaged(src.baseName(), n, "nombre de lignes de la page incohérent", table);
  return count;
}

RowSlot rowSlot(PageSource& src, std::span<const uint8_t> p, uint32_t n, uint32_t row,
                const std::string& table) {
  const Format& f = src.format();
  if (row >= rowCount(src, p, n, table))
    throwDamaged(src.baseName(), n, "une ligne désignée n'existe pas sur la page", table);
  RowSlot s;
  s.raw = u16(&p[f.offsetDataRowTable + 2 * row]);
  const uint32_t start = s.raw & Format::kRowOffsetMask;
  // Rows are stored downward, each ending where the previous one starts: entries 4000 for row 0
  // and 3950 for row 1 give row 1 the bytes 3950 to 3999, while row 0 runs to the page end.
  const uint32_t end = row == 0 ? f.pageSize : (u16(&p[f.offsetDataRowTable + 2 * (row - 1)]) & Format::kRowOffsetMask);
  if (s.deleted() && !s.moved()) {
    // A deleted row's bytes are never read; its offsets may be anything.
    if (start <= end && end <= f.pageSize) s.bytes = p.subspan(start, end - start);
    return s;
  }
  const uint32_t tableEnd = f.offsetDataRowTable + 2 * rowCount(src, p, n, table);
  // A live or moved row must start after the row table and no later than where the previous row
  // starts.
  if (start < tableEnd || start > end || end > f.pageSize)
    throwDamaged(src.baseName(), n, "position de ligne hors de la page", table);
  s.bytes = p.subspan(start, end - start);
  return s;
}

std::span<const uint8_t> rowAt(PageSource& src, uint32_t page, uint32_t row, const std::string& table) {
  // A moved row may be moved again; a chain longer than a few hops is a loop.
  for (int hop = 0; hop < 16; ++hop) {
    auto p = src.page(page);
    if (p[0] != Format::kPageData)
      throwDamaged(src.baseName(), page, "un pointeur de ligne désigne une page qui n'est pas une page de données", table);
    RowSlot s = rowSlot(src, p, page, row, table);
    if (!s.moved()) return s.bytes;
    // Byte 0 of a moved row is the target row and bytes 1 to 3 the target page.
    if (s.bytes.size() < 4)
      throwDamaged(src.baseName(), page, "pointeur de ligne déplacée tronqué", table);
    row = s.bytes[0];
    page = u24(&s.bytes[1]);
  }
  // Reached only after 16 hops, reporting the last target page read from a pointer.
  throwDamaged(src.baseName(), page, "les pointeurs de ligne déplacée bouclent", table);
}

std::vector<uint32_t> usageMapPages(PageSource& src, const UsageMapRef& ref, const std::string& table) {
  const Format& f = src.format();
  const uint32_t total = src.pageCount();
  std::span<const uint8_t> map = rowAt(src, ref.page, ref.row, table);
  if (map.empty()) throwDamaged(src.baseName(), ref.page, "table d'occupation vide", table);
  std::vector<uint32_t> out;
  auto addBits = [&](std::span<const uint8_t> bitmap, uint64_t first) {
    for (size_t i = 0; i < bitmap.size(); ++i) {
      uint8_t b = bitmap[i];
      if (!b) continue;
      for (int bit = 0; bit < 8; ++bit) {
        if (!(b & (1 << bit))) continue;
        // With first page 100, a byte 1 of 0x05 sets bits 0 and 2, so pages 108 and 110; walking
        // bytes and then bits upward keeps the list ascending.
        uint64_t n = first + i * 8 + bit;
        if (n >= total)
          throwDamaged(src.baseName(), ref.page, "la table d'occupation désigne une page au-delà de la fin du fichier", table);
        out.push_back(uint32_t(n));
      }
    }
  };
  if (map[0] == Format::kMapInline) {
    if (map.size() < Format::kOffsetMapBitmap)
      throwDamaged(src.baseName(), ref.page, "table d'occupation tronquée", table);
    addBits(map.subspan(Format::kOffsetMapBitmap), u32(&map[Format::kOffsetMapStartPage]));
  } else if (map[0] == Format::kMapReference) {
    const uint64_t perPage = uint64_t(f.pageSize - Format::kMapReferencePageHeader) * 8;
    for (size_t k = 0; 1 + 4 * k + 4 <= map.size(); ++k) {
      uint32_t mp = u32(&map[1 + 4 * k]);
      // A zero entry covers no pages; once k × perPage reaches the page count, this and every
      // later range lie past the end of the file, so the walk stops.
      if (mp == 0) continue;
      if (k * perPage >= total) break;
      auto p = src.page(mp);
      if (p[0] != Format::kPageUsageMap)
        throwDamaged(src.baseName(), mp, "la page n'est pas une page de table d'occupation", table);
      addBits(p.subspan(Format::kMapReferencePageHeader), k * perPage);
    }
  } else {
    throwDamaged(src.baseName(), ref.page, "type de table d'occupation inconnu", table);
  }
  return out;
}

}  // namespace jet
