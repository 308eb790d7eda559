// The property block (MSysObjects.LvProp) of a new table: the Required, AllowZeroLength,
// DefaultValue and UnicodeCompression properties of its columns.
#pragma once

#include <vector>

#include "jet/file/format.h"
#include "jet/table/new_table.h"

namespace jet {

// Empty when no column has a property worth writing.
Bytes encodeColumnProperties(const Format& format, const std::vector<NewColumn>& columns);

}  // namespace jet
