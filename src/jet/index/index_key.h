// Index keys: the bytes Access stores in an index entry for a row's values.
//
// A key is the concatenation of one part per index column, in the index's column order:
//
//   not null:  flag (0x7F ascending, 0x80 descending) + the value's code
//   null:      0x00 ascending, 0xFF descending, nothing else
//
// Keys compare as unsigned byte strings; equal keys are then ordered by row id. A descending
// column's code is the ascending code with every bit inverted (text has its own rules).
#pragma once

#include <string>
#include <string_view>

#include "jet/file/format.h"
#include "jet/table/table_def.h"
#include "jet/util/value.h"

namespace jet {

// Key bytes of one column's value as Access stores them in an index entry, flag byte included.
// Error kNotSupported when the value cannot be encoded exactly (never write a guess): Memo and
// OLE columns, a text column in a sort order other than "General", a value of the wrong kind.
void appendColumnKey(std::string& key, const ColumnDef& col, const Value& v, bool ascending, Version ver);

// The whole key of a row (one value per table column, in table order) for a real index.
std::string encodeKey(const TableDef& t, const RealIndex& idx, const Row& row, Version ver);

// Sort key of a text for ORDER BY in the "General" order of the base's version (no flag byte):
// comparing two keys as byte strings orders the texts as Access does (letter case ignored,
// accents after the bare letter).
std::string textSortKey(std::string_view utf8, Version ver);

// Whether every column of the index has a type and sort order the engine encodes exactly; when
// not, `why` (if given) receives a French explanation naming the column.
bool canEncodeIndex(const TableDef& t, const RealIndex& idx, Version ver, std::string* why = nullptr);

}  // namespace jet
