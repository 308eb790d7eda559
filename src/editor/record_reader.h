// Reads the records of an open record set into the shared records, as text, up to the
// grid's capacity: fields 0..lastFieldIndex, one record per row, a Null as one space.
#pragma once

#include "app/shared_state.h"
#include "platform/dao.h"

namespace editor {

struct ReadOutcome {
  int rowsRead = 0;    // rows written, at most 5001
  long leftOut = 0;    // records past the capacity, counted but not kept
};

// The field names 0..lastFieldIndex of the record set into `names`.
void readFieldNames(const dao::Recordset& records, int lastFieldIndex, std::array<QString, app::kGridFields>& names);

// From the current record to the end. Errors of the engine other than a Null pass through.
ReadOutcome readRecords(dao::Recordset& records, int lastFieldIndex, app::TextGrid& grid);

// The largest field index that fits both the table and the grid.
int fittingLastField(int lastFieldIndex, int fieldCount);

}  // namespace editor
