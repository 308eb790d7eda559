// Encoding of a table definition (TDEF) as Access writes it, and its placement on pages.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "jet/file/format.h"
#include "jet/table/table_def.h"
#include "jet/util/value.h"

namespace jet {

// The two usage maps (pages used, pages with free space) of one Memo or OLE column's LVAL pages.
struct LongValueMaps {
  uint16_t columnNumber = 0;
  UsageMapRef used, free;
};

struct TdefLayout {
  // System tables as the engine makes them: the table-order field of every column is 0, and the
  // long-value maps are listed by column name.
  bool systemTable = false;
  std::vector<LongValueMaps> longValueMaps;  // in the order they are written
};

// The definition's bytes, as if on one page: the 8-byte page header first (its page-type,
// 'VC'/free-space and next-page fields are set by tdefPages). Columns are written in the order
// of `table.columns`, logical indexes in the order of `table.indexes`.
Bytes encodeTableDefinition(const Format& format, const TableDef& table, const TdefLayout& layout);

// Pages needed for a definition of `size` bytes.
uint32_t tdefPageCount(const Format& format, size_t size);

// The definition cut into pages: the first page holds the first bytes, each continuation page
// an 8-byte header and the next bytes. `pageNumbers` are the pages it goes to, in order.
std::vector<Bytes> tdefPages(const Format& format, const Bytes& definition,
                             const std::vector<uint32_t>& pageNumbers);

// Counts a row appended to the table on its definition's first page: the u32 row count, the
// u32 last autonumber given (raised to `autonumber`), and per real index, in the blocks right
// after the fixed part, the u32 count of distinct keys (where `newKeys`) and, in Jet 3 only,
// the u32 count of entries (where `entries`). False, with nothing changed, when the page is
// too short to hold them.
bool countAppendedRow(const Format& format, std::span<uint8_t> firstPage, uint32_t autonumber,
                      const std::vector<bool>& newKeys, const std::vector<bool>& entries);

}  // namespace jet
