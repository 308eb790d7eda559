// Rows on data pages, and the usage maps that list a table's pages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "jet/file/page_source.h"
#include "jet/table/table_def.h"

namespace jet {

// Data page: 0x00 u8 0x01, 0x01 u8 0x01, 0x02 u16 free space, 0x04 u32 owning TDEF page
// ('LVAL' on long-value pages), [Jet 4: 0x08 u32 0], u16 row count, u16 row offsets. Row i
// runs from its offset (low 13 bits) to the start of row i-1 (row 0: to the page end);
// 0x8000 marks a deleted row, 0x4000 a row moved elsewhere whose first 4 bytes point to it
// (u8 row + 3-byte page). The moved copy itself is marked deleted.
struct RowSlot {
  uint16_t raw = 0;  // offset entry as stored
  std::span<const uint8_t> bytes;
  bool deleted() const { return raw & Format::kRowDeleted; }
  bool moved() const { return raw & Format::kRowOverflow; }
};

// Number of rows a data page declares (bounded by what the page can hold).
uint32_t rowCount(PageSource& src, std::span<const uint8_t> page, uint32_t pageNumber,
                  const std::string& table);
// The bytes of row `row` of a page; Error 3049 when the offsets fall outside the page.
RowSlot rowSlot(PageSource& src, std::span<const uint8_t> page, uint32_t pageNumber, uint32_t row,
                const std::string& table);
// The bytes of a row by its (page, row) address, following moved rows; ignores the deleted
// mark of the target, as moved copies carry it.
std::span<const uint8_t> rowAt(PageSource& src, uint32_t page, uint32_t row, const std::string& table);

// Pages a usage map marks, ascending, each below src.pageCount().
// Map row: u8 type. Type 0 (inline): u32 first page, then a bitmap (bit n: first page + n).
// Type 1 (reference): u32 numbers of type-0x05 pages; the k-th covers the pages from
// k × (pageSize - 4) × 8, with its bitmap after a 4-byte header.
std::vector<uint32_t> usageMapPages(PageSource& src, const UsageMapRef& ref, const std::string& table);

}  // namespace jet
