#include "app/shared_state.h"

#include <stdexcept>

namespace app {

void TextGrid::clear() {
  for (QString& cell : cells_) cell.clear();
}

size_t TextGrid::index(int row, int field) {
  // A reader past the capacity is a fault of the program, never of the data: the loaders stop
  // at the capacity before they write.
  if (row < 0 || row >= kGridRows || field < 0 || field >= kGridFields)
    throw std::out_of_range("cellule hors de la grille");
  return static_cast<size_t>(row) * kGridFields + static_cast<size_t>(field);
}

void SharedState::newRecords(int rows) {
  rowCount = static_cast<Count16>(rows);
  ++recordsVersion;
}

SharedState& shared() {
  static SharedState state;
  return state;
}

void resetShared() {
  SharedState& s = shared();
  s.activeBase = ActiveBase{};
  s.handOverPath.clear();
  s.newRecords(0);  // the number goes on: nothing made for earlier records holds
  s.dataGrid.clear();
  s.fieldNames.fill(QString());
  s.fieldChosen.fill(0);
  s.importGrid.clear();
  s.guardianGrid.clear();
}

}  // namespace app
