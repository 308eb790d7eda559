// Decodes stored rows into Values, column by column in table order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "jet/file/page_source.h"
#include "jet/table/table_def.h"
#include "jet/util/text.h"

namespace jet {

// An ACE extended date and time from its 42 stored bytes; nullopt when they do not hold one.
std::optional<ExtendedDate> readExtendedDate(std::span<const uint8_t> bytes);

class RowReader {
 public:
  RowReader(PageSource& src, const TableDef& table, CodePageDecoder& codePage);

  // Decodes one row's bytes; `page` only names the page in errors.
  void decode(std::span<const uint8_t> bytes, uint32_t page, Row& out);

  // Every live row of the table: its owned pages ascending, rows in offset-table order,
  // deleted rows skipped, moved rows followed. Stops when fn returns false.
  void scan(const std::function<bool(const Row&)>& fn);

  // A long value (Memo/OLE) from its stored field bytes.
  std::vector<uint8_t> longValue(std::span<const uint8_t> field, uint32_t page);

 private:
  void decodeColumns(std::span<const uint8_t> row, uint32_t page, uint32_t columns,
                     const uint8_t* mask, uint32_t varCount, size_t varEnd, Row& out);
  Value decodeFixed(const ColumnDef& c, const uint8_t* p);
  Value decodeVariable(const ColumnDef& c, std::span<const uint8_t> data, uint32_t page);
  Value decodeCalculated(const ColumnDef& c, std::span<const uint8_t> data, uint32_t page);
  std::string decodeText(std::span<const uint8_t> data);
  [[noreturn]] void damaged(uint32_t page, const char* what) const;

  PageSource& src_;
  const Format& f_;
  const TableDef& table_;
  CodePageDecoder& codePage_;
  std::vector<uint32_t> fixedSizes_;
  std::vector<uint16_t> varOffsets_;  // scratch, reused between rows
  uint32_t rowPage_ = 0;              // the page of the row being decoded, for errors
};

}  // namespace jet
