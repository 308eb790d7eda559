/*
 * Lays rows onto data pages and long values onto LVAL pages. Row bytes are packed downward from
 * the page end while the 2-byte offset table grows upward from offsetDataRowTable, and
 * roomOnDataPage measures the gap between them. TableRowPlacer adds a table's rows after its last
 * page and records each new page in the table's owned and free-space usage maps. LongValueWriter
 * keeps its own current page and turns a long value into the 8-byte definition that a row stores:
 * either one row or a chain of parts.
 */
#include "jet/data_page_writer.h"

#include <algorithm>

#include "jet/bytes.h"
#include "jet/damage.h"

namespace jet {

namespace {

// Little-endian writes into the page; callers keep `at` inside the span.
void putU16(std::span<uint8_t> b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void putU32(std::span<uint8_t> b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr uint32_t kLvalTag = 0x4C41564C;  // "LVAL" as the bytes 4C 56 41 4C

// The lowest byte any row of the page uses (the page end when it has none).
uint32_t lowestRow(const Format& f, std::span<const uint8_t> page) {
  // Each offset-table entry is masked with kRowOffsetMask to drop its flag bits before comparing;
  // with no rows the result stays pageSize.
  const uint32_t count = u16(page.data() + f.offsetDataRowCount);
  uint32_t low = f.pageSize;
  for (uint32_t i = 0; i < count; ++i)
    low = std::min<uint32_t>(low, u16(page.data() + f.offsetDataRowTable + 2 * i) & Format::kRowOffsetMask);
  return low;
}

}  // namespace

uint32_t roomOnDataPage(const Format& f, std::span<const uint8_t> page) {
  const uint32_t count = u16(page.data() + f.offsetDataRowCount);
  // A page holding the most rows allowed has no room, however many bytes are free.
  if (count >= Format::kMaxRowsPerPage) return 0;
  // The new row needs its own 2-byte entry: with 3 rows the table ends at offsetDataRowTable + 8.
  const uint32_t tableEnd = f.offsetDataRowTable + 2 * (count + 1);  // with the new entry
  const uint32_t low = lowestRow(f, page);
  // When the rows already reach the table's end, the result is 0 rather than an unsigned wrap.
  return low > tableEnd ? low - tableEnd : 0;
}

void initDataPage(const Format& f, std::span<uint8_t> page, uint32_t owner) {
  std::fill(page.begin(), page.end(), 0);
  page[0] = Format::kPageData;
  page[1] = 0x01;
  // An empty page's free space is everything below the start of the offset table.
  putU16(page, Format::kOffsetDataFreeSpace, f.pageSize - f.offsetDataRowTable);
  putU32(page, Format::kOffsetDataTdefPage, owner);
  putU16(page, f.offsetDataRowCount, 0);
}

// The caller has checked roomOnDataPage first; the row goes directly below the lowest existing
// row, and its number is the old row count.
uint8_t putRow(const Format& f, std::span<uint8_t> page, std::span<const uint8_t> row) {
  const uint32_t count = u16(page.data() + f.offsetDataRowCount);
  const uint32_t start = lowestRow(f, page) - static_cast<uint32_t>(row.size());
  std::copy(row.begin(), row.end(), page.begin() + start);
  putU16(page, f.offsetDataRowTable + 2 * count, start);
  putU16(page, f.offsetDataRowCount, count + 1);
  const uint32_t tableEnd = f.offsetDataRowTable + 2 * (count + 1);
  // The free-space field is recomputed as the gap between the new row and the end of the grown
  // offset table.
  putU16(page, Format::kOffsetDataFreeSpace, start - tableEnd);
  return static_cast<uint8_t>(count);
}

TableRowPlacer::TableRowPlacer(PageStore& store, const TableDef& table)
    : store_(store),
      tdefPage_(table.tdefPage),
      owned_(store, table.ownedPages.page, table.ownedPages.row, UsageMap::Kind::Table),
      freeSpace_(store, table.freeSpacePages.page, table.freeSpacePages.row, UsageMap::Kind::Table) {
  // Rows go after the table's last page, as Access adds them: earlier pages with room are
  // left to Access's own reuse of space.
  if (auto last = owned_.lastPage(); last && *last < store_.pageCount()) {
    const auto p = store_.page(*last);
    if (p[0] == Format::kPageData && u32(p.data() + Format::kOffsetDataTdefPage) == tdefPage_) current_ = *last;
  }
}

RowAddress TableRowPlacer::place(std::span<const uint8_t> row) {
  const Format& f = store_.format();
  // A page too full for this row leaves the free-space map and is not used again by this placer.
  if (current_ && roomOnDataPage(f, store_.page(*current_)) < row.size()) {
    if (freeSpace_.contains(*current_)) freeSpace_.remove(*current_);
    current_.reset();
  }
  if (!current_) {
    const uint32_t n = store_.appendPage();
    initDataPage(f, store_.writablePage(n), tdefPage_);
    // Each new page goes into both maps, since it is owned and has room.
    owned_.add(n);
    freeSpace_.add(n);
    current_ = n;
  }
  const uint8_t r = putRow(f, store_.writablePage(*current_), row);
  return {*current_, r};
}

LongValueWriter::LongValueWriter(PageStore& store) : store_(store) {}

RowAddress LongValueWriter::putLval(std::span<const uint8_t> bytes) {
  const Format& f = store_.format();
  // LVAL pages are not recorded in any usage map here; the first call always appends a page.
  if (!current_ || roomOnDataPage(f, store_.page(*current_)) < bytes.size()) {
    const uint32_t n = store_.appendPage();
    // The LVAL tag takes the place where a table's data page holds its TDEF page.
    initDataPage(f, store_.writablePage(n), kLvalTag);
    current_ = n;
  }
  const uint8_t r = putRow(f, store_.writablePage(*current_), bytes);
  return {*current_, r};
}

LongValueDef LongValueWriter::storeLongValue(const Bytes& data) {
  const Format& f = store_.format();
  // The definition holds the length and flags in 4 little-endian bytes, then the row number, then
  // a 3-byte page number.
  LongValueDef def{};
  auto setDef = [&](uint32_t lengthAndType, RowAddress at) {
    for (int i = 0; i < 4; ++i) def[i] = static_cast<uint8_t>(lengthAndType >> (8 * i));
    def[4] = at.row;
    def[5] = static_cast<uint8_t>(at.page);
    def[6] = static_cast<uint8_t>(at.page >> 8);
    def[7] = static_cast<uint8_t>(at.page >> 16);
  };
  if (data.size() > Format::kLongValueLengthMask)
    throw Error(kNotSupported, "Base « " + store_.baseName() + " » : valeur longue trop grande.");
  const auto length = static_cast<uint32_t>(data.size());
  // A value that fits in one row is stored whole and marked kLongValueSingle.
  if (data.size() <= f.maxLongValueRowSize) {
    setDef(length | Format::kLongValueSingle, putLval(data));
    return def;
  }
  // A chain is written from its end, so that each part knows where the next one lies.
  const size_t part = f.maxLongValueRowSize - Format::kLongValueChainHeader;
  // With parts of 3996 bytes, 10000 bytes make 3 parts: part 2 holds bytes 7992 onward (2008
  // bytes) and is written first, and part 0 is written last.
  const size_t parts = (data.size() + part - 1) / part;
  // The last part points to page 0, row 0, which ends the chain.
  RowAddress next{0, 0};
  for (size_t k = parts; k-- > 0;) {
    const size_t from = k * part;
    const size_t len = std::min(part, data.size() - from);
    Bytes row(Format::kLongValueChainHeader + len);
    row[0] = next.row;
    row[1] = static_cast<uint8_t>(next.page);
    row[2] = static_cast<uint8_t>(next.page >> 8);
    row[3] = static_cast<uint8_t>(next.page >> 16);
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(from),
              data.begin() + static_cast<std::ptrdiff_t>(from + len), row.begin() + Format::kLongValueChainHeader);
    next = putLval(row);
  }
  // Without the single flag, the definition points to part 0, the part written last.
  setDef(length, next);
  return def;
}

}  // namespace jet
