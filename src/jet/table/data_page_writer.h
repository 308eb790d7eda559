// Placing rows on data pages: a table's rows on pages it owns, long values on LVAL pages.
#pragma once

#include <cstdint>
#include <optional>

#include "jet/file/page_source.h"
#include "jet/file/usage_map.h"
#include "jet/table/row_writer.h"
#include "jet/table/table_def.h"

namespace jet {

struct RowAddress {
  uint32_t page = 0;
  uint8_t row = 0;
};

// Free bytes of a data page that a new row (plus its 2-byte offset entry) may take, or 0
// when the page already has the most rows a page may hold.
uint32_t roomOnDataPage(const Format& f, std::span<const uint8_t> page);

// Writes the header of a fresh data page: type 0x01, 0x01, free space, owner (a TDEF page,
// or 'LVAL' for long values), [Jet 4: u32 0], no rows.
void initDataPage(const Format& f, std::span<uint8_t> page, uint32_t owner);

// Appends `row` to a data page with room; returns its row number.
//
//   | header | u16 rows | u16 offset[0] ... offset[n] | free | row n | ... | row 0 |
//
// A row ends where the previous row starts (row 0 at the page end), so the new row goes
// just below the lowest one and the free space shrinks by its length plus 2.
uint8_t putRow(const Format& f, std::span<uint8_t> page, std::span<const uint8_t> row);

// Adds rows to the pages of one owner (a table's TDEF page, or 'LVAL'), keeping its map of
// owned pages and its map of pages with free space right when it has them. Rows go on the
// owner's last page while it has room, then on a new page at the end of the file, as Access
// adds them: earlier pages with room are left to Access's own reuse of space.
class RowPlacer {
 public:
  RowPlacer(WritablePages& store, uint32_t owner, std::optional<UsageMapRef> owned, std::optional<UsageMapRef> freeSpace);
  // 3047 when the row is too large for any page.
  RowAddress place(std::span<const uint8_t> row);

 private:
  WritablePages& store_;
  uint32_t owner_;
  std::optional<UsageMap> owned_, freeSpace_;
  std::optional<uint32_t> current_;  // the page rows go to while it has room
};

// The rows of one table, on pages it owns.
class TableRowPlacer {
 public:
  TableRowPlacer(WritablePages& store, const TableDef& table);
  RowAddress place(std::span<const uint8_t> row) { return placer_.place(row); }

 private:
  RowPlacer placer_;
};

// Long values of a table's rows, stored on LVAL pages made for this write; with a column's
// pair of maps (Jet 4 keeps one per long-value column), the pages are entered in them.
//
//   one row (type 0x40):  the data itself
//   chain   (type 0x00):  rows of | u8 next row | 3-byte next page | data part |,
//                         the last one pointing to row 0 of page 0
//
// The 12-byte definition: u32 length | type, u8 row, 3-byte page, u32 0.
class LongValueWriter final : public LongValueSink {
 public:
  explicit LongValueWriter(WritablePages& store, std::optional<UsageMapRef> used = std::nullopt,
                           std::optional<UsageMapRef> freeSpace = std::nullopt);
  LongValueDef storeLongValue(const ColumnDef& column, const Bytes& data) override;

 private:
  WritablePages& store_;
  RowPlacer placer_;
};

}  // namespace jet
