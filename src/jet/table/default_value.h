// A field's DefaultValue property, evaluated when a record is started.
#pragma once

#include <string>

#include "jet/file/format.h"
#include "jet/table/table_def.h"
#include "jet/util/value.h"

namespace jet {

// The value a DefaultValue expression gives, when it is one the engine evaluates: a literal
// (number, "text", #m/d/y# date, True/False/Yes/No...) or Date(), Now(), Time(). Anything
// else, and a literal the field refuses, leaves Null, as the brief of the record set says.
Value evaluateDefault(const Format& format, const ColumnDef& column, const std::string& expression);

}  // namespace jet
