// Making a new Jet 3 (Access 97) or Jet 4 (Access 2000-2003) base in one go: the header, the
// free-page map, the four system tables with the catalog rows a new base holds, and the user
// tables with their columns, indexes, column properties and, optionally, their first rows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "jet/db/database.h"
#include "jet/file/durable_file.h"
#include "jet/table/new_table.h"
#include "jet/util/value.h"

namespace jet {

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
void createDatabase(const std::string& path, Version version, const std::vector<NewTable>& tables,
                    const CreateOptions& options = {});

// The same base as bytes, for callers that place the file themselves (and tests).
std::vector<uint8_t> buildDatabase(Version version, const std::vector<NewTable>& tables,
                                   const CreateOptions& options = {});

}  // namespace jet
