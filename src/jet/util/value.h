// A field value as the engine reads and writes it, independent of any text form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace jet {

// Column type codes as stored in the table definition.
enum class ColumnType : uint8_t {
  Boolean = 0x01,
  Byte = 0x02,
  Integer = 0x03,   // 16-bit
  Long = 0x04,      // 32-bit
  Currency = 0x05,  // 64-bit, scaled by 10 000
  Single = 0x06,
  Double = 0x07,
  DateTime = 0x08,  // days since 1899-12-30, as a double
  Binary = 0x09,
  Text = 0x0A,
  OLE = 0x0B,
  Memo = 0x0C,
  Guid = 0x0F,
  Numeric = 0x10,   // Jet 4 decimal
  Complex = 0x12,   // ACE: u32 key of the field's values in a hidden table (multi-value, attachments)
  BigInt = 0x13,    // ACE (Access 2016+): 64-bit "large number"
  ExtDateTime = 0x14,  // ACE (Access 2019+): date and time to 100 ns, kept as 42 bytes of text
};

const char* typeName(ColumnType t);
// Bytes a value of a fixed-length type takes, as the table definition records it (a Boolean: 1,
// though its value lives in the row's null mask); 0 for Text, Binary, Memo and OLE.
uint16_t fixedTypeSize(ColumnType t);

struct Currency {
  int64_t scaled = 0;  // value × 10 000
  bool operator==(const Currency&) const = default;
};

struct DateTime {
  double days = 0;  // days since 1899-12-30; the fraction is the time of day
  bool operator==(const DateTime&) const = default;
};

// ACE's extended date and time: 0001-01-01 to 9999-12-31, to the 100 ns.
struct ExtendedDate {
  int64_t days = 0;      // since 0001-01-01 (proleptic Gregorian)
  int64_t seconds = 0;   // since midnight
  uint32_t ticks = 0;    // 100 ns units within the second (0 to 9 999 999)
  bool operator==(const ExtendedDate&) const = default;
};

struct Guid {
  std::array<uint8_t, 16> bytes{};  // as stored (first three groups little-endian)
  bool operator==(const Guid&) const = default;
};

// 128-bit unsigned integer (a compiler extension: __extension__ keeps -Wpedantic quiet).
__extension__ typedef unsigned __int128 UInt128;

struct Decimal {
  bool negative = false;
  uint8_t precision = 18;
  uint8_t scale = 0;
  UInt128 mantissa = 0;  // value = ±mantissa / 10^scale
  bool operator==(const Decimal&) const = default;
};

using Bytes = std::vector<uint8_t>;

// Text (Text and Memo) is held as UTF-8.
using Value = std::variant<std::monostate,  // Null
                           bool,            // Boolean
                           int64_t,         // Byte, Integer, Long, BigInt
                           Currency, float, double, DateTime,
                           std::string,     // Text, Memo; multi-value and attachment fields
                           Bytes,           // Binary, OLE
                           Guid, Decimal,
                           ExtendedDate>;   // ExtDateTime

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

using Row = std::vector<Value>;  // one value per column, in table order

}  // namespace jet
