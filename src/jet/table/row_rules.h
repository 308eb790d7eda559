// The rules a whole row must meet before it is written, whichever way it arrives (a new base's
// rows, or a record appended): checked before any page changes, with the same error numbers.
//
//   Yes/No fields     a Null is stored as No (a Yes/No field is never Null)
//   3314              a Required field left Null
//   3315              a zero-length text in a Text or Memo field that refuses it
//   3058              a Null in a field of the primary key or of a Required index
//
// The rules that need the table's other rows (3022 a repeated unique key, 3201 no matching
// record on the one side of a relationship) are the writers' own.
#pragma once

#include <optional>
#include <string>

#include "jet/table/table_def.h"
#include "jet/util/error.h"
#include "jet/util/value.h"

namespace jet {

struct RowProblem {
  int number = 0;
  std::string what;  // French, without the base and table
  int field = -1;    // the field at fault, or -1
};

// Applies the Yes/No rule to `row` (in column order) and returns the first rule it breaks.
std::optional<RowProblem> checkRowRules(const TableDef& table, Row& row);

}  // namespace jet
