// The active base: which table of which base the list editor works on. Apart from the rest of
// the shared state, so that the layouts of the known bases can name it without the records.
#pragma once

#include <QString>
#include <cstdint>

namespace app {

// Counts and indices of records and fields are 16-bit signed, as every reader expects.
using Count16 = std::int16_t;

struct ActiveBase {
  QString basePath;
  QString tableName;
  Count16 lastFieldIndex = 0;  // the index of the last field read, not a count
  QString sortField;
};

}  // namespace app
