/*
 * Builds a pupil's label by joining one DataGrid row's cells for the fields whose fieldChosen
 * entry is -1, bounded by the active base's lastFieldIndex and by kGridFields.
 */
#include "pupils/pupil_labels.h"

#include <algorithm>

namespace pupils {

QString gridLabel(const app::SharedState& state, int row) {
  QString label;
  const int last = std::min<int>(state.activeBase.lastFieldIndex, app::kGridFields);
  for (int f = 0; f < last; ++f) {
    if (state.fieldChosen[f] != -1) continue;
    label += QLatin1Char(' ');
    label += state.dataGrid.at(row, f);
  }
  return label;
}

}  // namespace pupils
