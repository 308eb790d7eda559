// What a new table is made of: its columns with their properties, its indexes and its first
// rows, as the caller describes them before the base is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/table/table_def.h"
#include "jet/util/value.h"

namespace jet {

struct NewColumn {
  std::string name;
  ColumnType type = ColumnType::Text;
  // Text: characters (1-255, 0 = 50); Binary: bytes (1-255, 0 = 255). Other types have a
  // fixed size.
  uint16_t size = 0;
  bool autonumber = false;         // Long only: numbered 1, 2, 3 ... when the value is Null
  bool required = false;           // the Required property
  bool allowZeroLength = false;    // the AllowZeroLength property (Text and Memo)
  std::optional<std::string> defaultValue;  // the DefaultValue property, as Access writes it
  bool compressedUnicode = true;   // Jet 4 Text and Memo: "Unicode compression", as Access sets it
  uint8_t precision = 18, scale = 0;  // Numeric (Jet 4)
};

struct NewIndexColumn {
  std::string column;
  bool ascending = true;
};

struct NewIndex {
  std::string name;
  std::vector<NewIndexColumn> columns;  // 1 to 10
  bool primary = false;  // a primary key is unique and required
  bool unique = false;
  bool ignoreNulls = false;
  bool required = false;
};

struct NewTable {
  std::string name;
  std::vector<NewColumn> columns;
  std::vector<NewIndex> indexes;
  std::vector<Row> rows;  // initial rows, one value per column in column order
};

}  // namespace jet
