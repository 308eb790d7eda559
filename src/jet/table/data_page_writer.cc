/*
 * Writes fresh data pages and appends rows below the lowest existing row. RowPlacer keeps one
 * current page per owner, asks roomOnDataPage whether a row fits and otherwise appends and
 * initialises a page, entering it in the owner's maps before putRow writes the row. TableRowPlacer
 * uses a table's TDEF page as owner; LongValueWriter uses the LVAL tag and splits large values
 * into a chain of rows written last part first.
 */
#include "jet/table/data_page_writer.h"

#include <algorithm>

#include "jet/util/coding.h"
#include "jet/util/damage.h"
#include "jet/util/error.h"

namespace jet {

namespace {

constexpr uint32_t kLvalTag = 0x4C41564C;  // "LVAL" as the bytes 4C 56 41 4C

// The lowest byte any row of the page uses (the page end when it has none).
uint32_t lowestRow(const Format& f, std::span<const uint8_t> page) {
  // Every entry counts, deleted or moved, so a new row never lands on bytes an entry still points
  // to.
  const uint32_t count = u16(page.data() + f.offsetDataRowCount);
  uint32_t low = f.pageSize;
  for (uint32_t i = 0; i < count; ++i)
    low = std::min<uint32_t>(low, u16(page.data() + f.offsetDataRowTable + 2 * i) & Format::kRowOffsetMask);
  return low;
}

}  // namespace

uint32_t roomOnDataPage(const Format& f, std::span<const uint8_t> page) {
  const uint32_t count = u16(page.data() + f.offsetDataRowCount);
  if (count >= Format::kMaxRowsPerPage) return 0;
  // With 3 rows the table is sized for 4 entries, so the room returned already excludes the new
  // row's 2-byte entry.
  const uint32_t tableEnd = f.offsetDataRowTable + 2 * (count + 1);  // with the new entry
  const uint32_t low = lowestRow(f, page);
  return low > tableEnd ? low - tableEnd : 0;
}

void initDataPage(const Format& f, std::span<uint8_t> page, uint32_t owner) {
  std::fill(page.begin(), page.end(), 0);
  page[0] = Format::kPageData;
  page[1] = 0x01;
  put16(page, Format::kOffsetDataFreeSpace, f.pageSize - f.offsetDataRowTable);
  put32(page, Format::kOffsetDataTdefPage, owner);
  put16(page, f.offsetDataRowCount, 0);
}

uint8_t putRow(const Format& f, std::span<uint8_t> page, std::span<const uint8_t> row) {
  const uint32_t count = u16(page.data() + f.offsetDataRowCount);
  // The caller must have checked roomOnDataPage first; on an empty page the row ends at the page
  // end.
  const uint32_t start = lowestRow(f, page) - static_cast<uint32_t>(row.size());
  std::copy(row.begin(), row.end(), page.begin() + start);
  put16(page, f.offsetDataRowTable + 2 * count, start);
  put16(page, f.offsetDataRowCount, count + 1);
  const uint32_t tableEnd = f.offsetDataRowTable + 2 * (count + 1);
  // Free space is recomputed from the new positions, so it always equals the gap between the row
  // table and the lowest row.
  put16(page, Format::kOffsetDataFreeSpace, start - tableEnd);
  return static_cast<uint8_t>(count);
}

RowPlacer::RowPlacer(WritablePages& store, uint32_t owner, std::optional<UsageMapRef> owned,
                     std::optional<UsageMapRef> freeSpace)
    : store_(store), owner_(owner) {
  if (owned) owned_.emplace(store, owned->page, owned->row, UsageMap::Kind::Table);
  if (freeSpace) freeSpace_.emplace(store, freeSpace->page, freeSpace->row, UsageMap::Kind::Table);
  if (!owned_) return;
  // The owner's last mapped page is resumed only when it exists, is a data page and names this
  // owner; otherwise the first place() starts a new page.
  if (auto last = owned_->lastPage(); last && *last < store_.pageCount()) {
    const auto p = store_.page(*last);
    if (p[0] == Format::kPageData && u32(p.data() + Format::kOffsetDataTdefPage) == owner_) current_ = *last;
  }
}

RowAddress RowPlacer::place(std::span<const uint8_t> row) {
  const Format& f = store_.format();
  // A page too full for this row is dropped for good and taken out of the free-space map, so later
  // rows, even smaller ones, never return to it.
  if (current_ && roomOnDataPage(f, store_.page(*current_)) < row.size()) {
    if (freeSpace_ && freeSpace_->contains(*current_)) freeSpace_->remove(*current_);
    current_.reset();
  }
  if (!current_) {
    const uint32_t n = store_.appendPage();
    initDataPage(f, store_.writablePage(n), owner_);
    // An empty page that cannot take the row means no page can; the check comes before the page is
    // entered in either map.
    if (roomOnDataPage(f, store_.page(n)) < row.size())
      throw Error(kRecordTooLarge, "Base « " + store_.baseName() + " » : enregistrement trop grand pour une page.",
                  aboutBase(store_.baseName(), n));
    if (owned_) owned_->add(n);
    if (freeSpace_) freeSpace_->add(n);
    current_ = n;
  }
  const uint8_t r = putRow(f, store_.writablePage(*current_), row);
  return {*current_, r};
}

TableRowPlacer::TableRowPlacer(WritablePages& store, const TableDef& table)
    : placer_(store, table.tdefPage, table.ownedPages, table.freeSpacePages) {}

LongValueWriter::LongValueWriter(WritablePages& store, std::optional<UsageMapRef> used,
                                 std::optional<UsageMapRef> freeSpace)
    : store_(store), placer_(store, kLvalTag, used, freeSpace) {}

LongValueDef LongValueWriter::storeLongValue(const ColumnDef&, const Bytes& data) {
  const Format& f = store_.format();
  LongValueDef def{};
  auto setDef = [&](uint32_t lengthAndType, RowAddress at) {
    put32(def, 0, lengthAndType);
    put8(def, 4, at.row);
    put24(def, 5, at.page);
  };
  // The length shares its u32 with the type bits, so data beyond the mask cannot be described.
  if (data.size() > Format::kLongValueLengthMask)
    throw Error(kNotSupported, "Base « " + store_.baseName() + " » : valeur longue trop grande.", aboutBase(store_.baseName()));
  const auto length = static_cast<uint32_t>(data.size());
  if (data.size() <= f.maxLongValueRowSize) {
    setDef(length | Format::kLongValueSingle, placer_.place(data));
    return def;
  }
  // A chain is written from its end, so that each part knows where the next one lies.
  const size_t part = f.maxLongValueRowSize - Format::kLongValueChainHeader;
  const size_t parts = (data.size() + part - 1) / part;
  RowAddress next{0, 0};
  for (size_t k = parts; k-- > 0;) {
    // With parts of 4000 bytes, 10000 bytes give 3 parts: k = 2 holds bytes 8000 to 9999 and
    // points to row 0 of page 0, k = 1 holds 4000 to 7999 and points to it, and k = 0 holds 0 to
    // 3999.
    const size_t from = k * part;
    const size_t len = std::min(part, data.size() - from);
    Bytes row(Format::kLongValueChainHeader + len);
    put8(row, 0, next.row);
    put24(row, 1, next.page);
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(from),
              data.begin() + static_cast<std::ptrdiff_t>(from + len), row.begin() + Format::kLongValueChainHeader);
    next = placer_.place(row);
  }
  // The definition points to the first part and lacks the single-row type bit, which marks a
  // chain.
  setDef(length, next);
  return def;
}

}  // namespace jet
