#include "jet/table/tdef_writer.h"

#include <algorithm>

#include "jet/table/row_writer.h"
#include "jet/util/coding.h"

namespace jet {

namespace {

// Constants Access writes in every definition it makes: Jet 4 opens each column and logical
// index block with 1625 and each real index block with 1923.
constexpr uint32_t kJet4TableMagic = 1625;
constexpr uint32_t kJet4IndexMagic = 1923;
constexpr uint16_t kGeneralSortOrder = 0x0409;
constexpr uint16_t kCodePage1252 = 1252;
// Access leaves this many bytes past the definition counted as used on its page.
constexpr uint32_t kTdefSlack = 8;

// Names: Jet 3 u8 length + code-page bytes; Jet 4 u16 length in bytes + UCS-2LE.
void appendName(ByteAppender& out, const Format& format, const std::string& name) {
  if (format.unicodeText) {
    const std::u16string u = utf8ToUtf16(name);
    out.u16(static_cast<uint32_t>(u.size() * 2));
    for (char16_t c : u) out.u16(c);
  } else {
    const std::string cp = utf8ToCp1252(name);
    out.u8(static_cast<uint32_t>(cp.size()));
    for (char c : cp) out.u8(static_cast<uint8_t>(c));
  }
}

void putMapRef(Bytes& b, size_t at, const UsageMapRef& ref) {
  put8(b, at, ref.row);
  put24(b, at + 1, ref.page);
}

}  // namespace

// Layout of the whole definition (offsets from the first page's start):
//   fixed part (Jet3 43 / Jet4 63 bytes; Format::offset* fields)
//   per real index: u32 0, u32 unique-key count, [Jet4 u32 0]
//   per column: block of 18 / 25 bytes
//     Jet3: +0 type, +1 col_num, +3 var index, +5 table order, +7 u16 1, +9 sort order,
//           +11 code page, +13 flags, +14 fixed offset, +16 length
//     Jet4: +0 type, +1 u32 1625, +5 col_num, +7 var index, +9 table order, +11 sort order
//           (Numeric: precision, scale), +14 sort version, +15 flags, +16 ext flags
//           (0x01 Unicode compression), +21 fixed offset, +23 length
//   per column: its name
//   per real index: [Jet4 u32 1923], 10 × (u16 col_num or 0xFFFF, u8 0x01 asc / 0x00 desc),
//     used-pages map (u8 row, u24 page), u32 root page, [Jet4 u32 0], u8 flags, [Jet4 5 × 0]
//   per logical index: [Jet4 u32 1625], u32 number, u32 real index, u8 0, u32 0xFFFFFFFF,
//     u32 0, u8 4, u8 4, u8 type (1 primary key), [Jet4 u32 0]
//   per logical index: its name
//   per long-value column: u16 col_num, used map, free map; then u16 0xFFFF
Bytes encodeTableDefinition(const Format& f, const TableDef& t, const TdefLayout& layout) {
  const bool jet4 = f.version == Version::Jet4;
  Bytes b(f.tdefFixedSize, 0);
  put8(b, 0, Format::kPageTdef);
  put8(b, 1, 0x01);
  if (jet4) {
    put32(b, 12, kJet4TableMagic);
    put8(b, f.offsetAutonumberIncrement, 0x01);
  }
  put32(b, f.offsetRowCount, t.rowCount);
  put32(b, f.offsetNextAutonumber, t.nextAutonumber);
  put8(b, f.offsetTableType, t.tableType);
  put16(b, f.offsetMaxColumns, t.maxColumns);
  put16(b, f.offsetVarColumns, t.varColumns);
  put16(b, f.offsetColumnCount, static_cast<uint32_t>(t.columns.size()));
  put32(b, f.offsetIndexCount, static_cast<uint32_t>(t.indexes.size()));
  put32(b, f.offsetRealIndexCount, static_cast<uint32_t>(t.realIndexes.size()));
  putMapRef(b, f.offsetOwnedPages, t.ownedPages);
  putMapRef(b, f.offsetFreeSpacePages, t.freeSpacePages);

  ByteAppender out(b);
  for (const RealIndex& ri : t.realIndexes) {
    out.u32(0);
    out.u32(ri.uniqueCount);
    if (jet4) out.u32(0);
  }

  for (size_t i = 0; i < t.columns.size(); ++i) {
    const ColumnDef& c = t.columns[i];
    const size_t at = b.size();
    out.zeros(f.columnBlockSize);
    put8(b, at + f.offsetColumnType, static_cast<uint8_t>(c.type));
    if (jet4) put32(b, at + 1, kJet4TableMagic);
    put16(b, at + f.offsetColumnNumber, c.number);
    put16(b, at + f.offsetColumnVarIndex, c.varIndex);
    put16(b, at + f.offsetColumnIndex, layout.systemTable ? 0 : static_cast<uint32_t>(i));
    if (!jet4) put16(b, at + 7, 1);
    if (jet4 && c.type == ColumnType::Numeric) {
      put8(b, at + f.offsetColumnPrecision, c.precision);
      put8(b, at + f.offsetColumnScale, c.scale);
    } else {
      put16(b, at + f.offsetColumnSortOrder, c.sortOrder ? c.sortOrder : kGeneralSortOrder);
      if (jet4) put8(b, at + f.offsetColumnSortVersion, c.sortVersion);
    }
    if (!jet4) put16(b, at + f.offsetColumnCodePage, c.codePage ? c.codePage : kCodePage1252);
    put8(b, at + f.offsetColumnFlags, c.flags);
    if (jet4) put8(b, at + f.offsetColumnExtFlags, c.compressedUnicode ? 0x01 : 0x00);
    put16(b, at + f.offsetColumnFixedOffset, c.fixed() ? c.fixedOffset : 0);
    put16(b, at + f.offsetColumnLength, c.size);
  }
  for (const ColumnDef& c : t.columns) appendName(out, f, c.name);

  for (const RealIndex& ri : t.realIndexes) {
    const size_t at = b.size();
    out.zeros(f.realIndexBlockSize);
    if (jet4) put32(b, at, kJet4IndexMagic);
    for (uint32_t k = 0; k < Format::kMaxIndexColumns; ++k) {
      const size_t c = at + f.offsetRealIndexColumns + k * Format::kIndexColumnEntrySize;
      if (k < ri.columns.size()) {
        put16(b, c, ri.columns[k].columnNumber);
        put8(b, c + 2, ri.columns[k].ascending ? 0x01 : 0x00);
      } else {
        put16(b, c, 0xFFFF);
      }
    }
    putMapRef(b, at + f.offsetRealIndexUsedPages, UsageMapRef{ri.usedPagesRow, ri.usedPagesPage});
    put32(b, at + f.offsetRealIndexRootPage, ri.rootPage);
    put8(b, at + f.offsetRealIndexFlags, ri.flags);
  }

  for (const IndexDef& li : t.indexes) {
    const size_t at = b.size();
    out.zeros(f.logicalIndexBlockSize);
    if (jet4) put32(b, at, kJet4TableMagic);
    put32(b, at + f.offsetLogicalIndexNumber, li.number);
    put32(b, at + f.offsetLogicalIndexReal, li.realIndex);
    put32(b, at + f.offsetLogicalIndexRelIndex, 0xFFFFFFFFu);
    put8(b, at + f.offsetLogicalIndexCascadeUpd, 0x04);
    put8(b, at + f.offsetLogicalIndexCascadeDel, 0x04);
    put8(b, at + f.offsetLogicalIndexType, li.kind);
  }
  for (const IndexDef& li : t.indexes) appendName(out, f, li.name);

  for (const LongValueMaps& m : layout.longValueMaps) {
    const size_t at = b.size();
    out.zeros(Format::kLongValueMapEntrySize);
    put16(b, at, m.columnNumber);
    putMapRef(b, at + 2, m.used);
    putMapRef(b, at + 6, m.free);
  }
  out.u16(0xFFFF);
  put32(b, Format::kOffsetTdefLength, static_cast<uint32_t>(b.size()));
  return b;
}

uint32_t tdefPageCount(const Format& f, size_t size) {
  if (size + kTdefSlack <= f.pageSize) return 1;
  const size_t rest = size - f.pageSize;
  const size_t perPage = f.pageSize - f.tdefHeaderSize;
  return static_cast<uint32_t>(1 + (rest + perPage - 1) / perPage);
}

std::vector<Bytes> tdefPages(const Format& f, const Bytes& def, const std::vector<uint32_t>& pageNumbers) {
  std::vector<Bytes> pages;
  size_t pos = 0;
  for (size_t i = 0; i < pageNumbers.size(); ++i) {
    Bytes p(f.pageSize, 0);
    size_t used;
    if (i == 0) {
      // A reader joins the whole first page to the continuations: fill it to the end.
      used = pageNumbers.size() == 1 ? def.size() : std::min<size_t>(def.size(), f.pageSize);
      std::copy(def.begin(), def.begin() + static_cast<std::ptrdiff_t>(used), p.begin());
      pos = used;
      if (pageNumbers.size() == 1) used += kTdefSlack;
    } else {
      const size_t n = std::min<size_t>(def.size() - pos, f.pageSize - f.tdefHeaderSize);
      std::copy(def.begin() + static_cast<std::ptrdiff_t>(pos),
                def.begin() + static_cast<std::ptrdiff_t>(pos + n), p.begin() + f.tdefHeaderSize);
      pos += n;
      used = f.tdefHeaderSize + n;
    }
    put8(p, 0, Format::kPageTdef);
    put8(p, 1, 0x01);
    if (f.version == Version::Jet4) {
      put16(p, 2, static_cast<uint32_t>(f.pageSize - std::min<size_t>(used, f.pageSize)));
    } else {
      put8(p, 2, 'V');
      put8(p, 3, 'C');
    }
    put32(p, Format::kOffsetNextTdefPage, i + 1 < pageNumbers.size() ? pageNumbers[i + 1] : 0);
    pages.push_back(std::move(p));
  }
  if (pos != def.size()) throw std::logic_error("table definition longer than its pages");
  return pages;
}

bool countAppendedRow(const Format& f, std::span<uint8_t> page, uint32_t autonumber, const std::vector<bool>& newKeys,
                      const std::vector<bool>& entries) {
  size_t end = std::max(f.offsetRowCount, f.offsetNextAutonumber) + 4;
  if (!newKeys.empty()) end = std::max(end, f.tdefFixedSize + newKeys.size() * f.realIndexCountBlockSize);
  if (end > page.size()) return false;
  auto add1 = [&](size_t at) { put32(page, at, u32(page.data() + at) + 1); };
  add1(f.offsetRowCount);
  if (autonumber > u32(page.data() + f.offsetNextAutonumber)) put32(page, f.offsetNextAutonumber, autonumber);
  for (size_t r = 0; r < newKeys.size(); ++r) {
    const size_t block = f.tdefFixedSize + r * f.realIndexCountBlockSize;
    if (newKeys[r]) add1(block + Format::kOffsetRealIndexUniqueCount);
    if (r < entries.size() && entries[r] && f.version == Version::Jet3)
      add1(block + Format::kOffsetRealIndexEntryCountJet3);
  }
  return true;
}

}  // namespace jet
