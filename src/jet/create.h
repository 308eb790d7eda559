// Making a new Jet 3 (Access 97) or Jet 4 (Access 2000-2003) base in one go: the header, the
// free-page map, the four system tables with the catalog rows a new base holds, and the user
// tables with their columns, indexes, column properties and, optionally, their first rows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "jet/database.h"
#include "jet/durable_file.h"
#include "jet/value.h"

namespace jet {

struct ColumnSpec {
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

struct IndexColumnSpec {
  std::string column;
  bool ascending = true;
};

struct IndexSpec {
  std::string name;
  std::vector<IndexColumnSpec> columns;  // 1 to 10
  bool primary = false;  // a primary key is unique and required
  bool unique = false;
  bool ignoreNulls = false;
  bool required = false;
};

struct TableSpec {
  std::string name;
  std::vector<ColumnSpec> columns;
  std::vector<IndexSpec> indexes;
  std::vector<Row> rows;  // initial rows, one value per column in column order
};

struct CreateOptions {
  // Creation and update dates of the catalog rows; the current time when absent (a fixed
  // value makes the same tables give the same bytes).
  std::optional<DateTime> timestamp;
  FaultPlan* faults = nullptr;  // tests: failures and crashes at each write and sync
};

// Writes the base at `path` whole, or nothing: the file appears only once complete (see
// DurableFile), made under the base's lock file.
// Errors (jet::Error): 3055 not a file name, 3044 folder missing, 3204 the file exists,
// 3051 folder not writable, 3045 another writer at work on that name, 3043 the disk refused
// the write; and from the tables given:
// 3022 rows repeating a unique key, and the rules of every row (see row_rules.h: 3314 a
// required value left Null, 3315, 3058 a Null in the primary key or a Required index), 3163 a text too long,
// 3047 a row too large, 3464 a value of the wrong kind, 3251 (kNotSupported) a table or index
// the engine cannot make exactly (bad names, too many columns, an index over a Memo...).
void createDatabase(const std::string& path, Version version, const std::vector<TableSpec>& tables,
                    const CreateOptions& options = {});

// The same base as bytes, for callers that place the file themselves (and tests).
std::vector<uint8_t> buildDatabase(Version version, const std::vector<TableSpec>& tables,
                                   const CreateOptions& options = {});

}  // namespace jet
