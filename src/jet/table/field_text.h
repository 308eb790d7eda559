// Text put into a field, converted as Visual Basic converts a String assigned to a field on a
// French system: the field's type decides the conversion (vb_text.h), its size and its
// AllowZeroLength property what it accepts.
#pragma once

#include <string>

#include "jet/file/format.h"
#include "jet/table/table_def.h"
#include "jet/util/value.h"

namespace jet {

// The field's value for `text`. Errors (messages start with `where`): 3421 not convertible
// (" " into a number or a date included), 3315 zero-length text refused, 3163 text longer
// than the field.
Value fieldValueFromText(const Format& format, const ColumnDef& column, const std::string& text,
                         const std::string& where);

}  // namespace jet
