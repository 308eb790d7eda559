// Encoding of one record as the bytes of a data-page row, in the Jet 3 or Jet 4 layout.
//
// The row writer turns values into bytes and nothing more: where the row goes, and where a
// long value that does not fit in the row goes, is decided by the caller (a LongValueSink).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "jet/file/format.h"
#include "jet/table/table_def.h"
#include "jet/util/text.h"
#include "jet/util/value.h"

namespace jet {

// Jet's "record is too large" (a row that no page can hold).
inline constexpr int kRecordTooLarge = 3047;
// Jet's "numeric field overflow" (a value outside its column's range).
inline constexpr int kNumericOverflow = 3349;

using LongValueDef = std::array<uint8_t, Format::kLongValueDefSize>;

// Stores a memo or OLE value outside the row (one LVAL row, or a chain of them) and returns
// the 12-byte definition that the row keeps in its place.
class LongValueSink {
 public:
  virtual ~LongValueSink() = default;
  // Stores the long value of `column` outside the row; its 12-byte definition.
  virtual LongValueDef storeLongValue(const ColumnDef& column, const Bytes& data) = 0;
};

class RowWriter {
 public:
  // `baseName` only names the base in error messages.
  RowWriter(const Format& format, const TableDef& table, std::string baseName);

  // The row bytes for `row` (one value per column, in table order). A value of the wrong
  // kind for its column is error 3464; a number out of its column's range 3349; text longer
  // than the column 3163; a row that cannot fit a page 3047. Long values of up to 64 bytes
  // stay in the row when the row still fits; the others go to `longValues` (which may be
  // null when the table has no memo or OLE column, or every such value is Null).
  Bytes encode(const Row& row, LongValueSink* longValues) const;

  // Bytes of a text as the base stores it: code-page bytes in Jet 3, UCS-2LE in Jet 4, or
  // Jet 4's compressed form when the column allows it and it is shorter.
  static Bytes encodeText(const Format& format, const ColumnDef& column, const std::string& utf8);

  // The bytes a fixed-length column holds for `value` (its full width).
  Bytes encodeFixed(const ColumnDef& column, const Value& value) const;

 private:
  [[noreturn]] void fail(int number, const ColumnDef* column, const std::string& what) const;
  Bytes encodeVariable(const ColumnDef& column, const Value& value) const;
  Bytes layout(const Row& row, const std::vector<Bytes>& varData) const;

  const Format& format_;
  const TableDef& table_;
  std::string baseName_;
  uint32_t fixedAreaSize_ = 0;
  uint32_t varSlots_ = 0;  // entries of the variable table (deleted columns keep theirs)
};

// Characters of a text as the base counts them against a Text field's size.
size_t characterCount(const Format& format, std::string_view utf8);

}  // namespace jet
