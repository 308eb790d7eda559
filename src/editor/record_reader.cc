/*
 * Copies an open record set into the shared text grid as field names and then fields
 * 0..lastFieldIndex of each record, counting without keeping the records past the grid's rows.
 */
#include "editor/record_reader.h"

#include <algorithm>

namespace editor {

void readFieldNames(const dao::Recordset& records, int lastFieldIndex, std::array<QString, app::kGridFields>& names) {
  for (int f = 0; f <= lastFieldIndex; ++f) names[f] = records.fieldName(f);
}

ReadOutcome readRecords(dao::Recordset& records, int lastFieldIndex, app::TextGrid& grid) {
  ReadOutcome outcome;
  static const QString kNull = QStringLiteral(" ");
  while (!records.eof()) {
    if (outcome.rowsRead < app::kGridRows) {
      for (int f = 0; f <= lastFieldIndex; ++f) {
        std::optional<QString> value = records.value(f);
        grid.at(outcome.rowsRead, f) = value ? std::move(*value) : kNull;
      }
      ++outcome.rowsRead;
    } else {
      ++outcome.leftOut;
    }
    records.moveNext();
  }
  return outcome;
}

// Clamps to the table's last field and the grid's last column: asking for 12 on an 8-field table
// gives 7, or less on a narrower grid.
int fittingLastField(int lastFieldIndex, int fieldCount) {
  return std::min({lastFieldIndex, fieldCount - 1, app::kGridFields - 1});
}

}  // namespace editor
