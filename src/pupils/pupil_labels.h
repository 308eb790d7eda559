// The label under which a pupil of the current list appears in the per-pupil windows and
// names what is made for it.
#pragma once

#include <QString>

#include "app/shared_state.h"

namespace pupils {

// The label of DataGrid row `row`: for each field 0 .. lastFieldIndex - 1 chosen in the list
// view, in field order, one blank and then the cell. So " DUPONT Jean" for Nom and Prénom: a
// leading blank, single blanks between values, an empty value still adding its blank. The
// field at lastFieldIndex itself never takes part.
QString gridLabel(const app::SharedState& state, int row);

}  // namespace pupils
