/*
 * Maps each column type code to the bytes its fixed-length value takes in a table definition and
 * to the name shown for it. Types without a fixed length give 0, and a code outside the enum's
 * named values gives "Unknown".
 */
#include "jet/util/value.h"

namespace jet {

uint16_t fixedTypeSize(ColumnType t) {
  switch (t) {
    case ColumnType::Boolean:
    case ColumnType::Byte: return 1;
    case ColumnType::Integer: return 2;
    case ColumnType::Long:
    case ColumnType::Single: return 4;
    case ColumnType::Currency:
    case ColumnType::Double:
    case ColumnType::DateTime:
    case ColumnType::BigInt: return 8;
    // A Complex value is only the u32 key of the field's values in the hidden table, hence 4
    // bytes.
    case ColumnType::Complex: return 4;
    // ExtDateTime is kept as 42 bytes of text.
    case ColumnType::ExtDateTime: return 42;
    case ColumnType::Guid: return 16;
    case ColumnType::Numeric: return 17;
    // Text, Binary, OLE, Memo and any unnamed code have no fixed length.
    default: return 0;
  }
}

const char* typeName(ColumnType t) {
  switch (t) {
    case ColumnType::Boolean: return "Boolean";
    case ColumnType::Byte: return "Byte";
    case ColumnType::Integer: return "Integer";
    case ColumnType::Long: return "Long";
    case ColumnType::Currency: return "Currency";
    case ColumnType::Single: return "Single";
    case ColumnType::Double: return "Double";
    case ColumnType::DateTime: return "DateTime";
    case ColumnType::Binary: return "Binary";
    case ColumnType::Text: return "Text";
    case ColumnType::OLE: return "OLE";
    case ColumnType::Memo: return "Memo";
    case ColumnType::Guid: return "GUID";
    case ColumnType::Numeric: return "Decimal";
    case ColumnType::Complex: return "Complex";
    case ColumnType::BigInt: return "BigInt";
    case ColumnType::ExtDateTime: return "DateTimeExtended";
  }
  // Reached by a code that names no enumerator, since the switch has no default.
  return "Unknown";
}

}  // namespace jet
