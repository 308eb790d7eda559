// The variables through which every window meets the others: the active base, the records
// read from it and the field choices. They exist once for the whole run, at fixed capacity,
// and survive every window being hidden or unloaded.
#pragma once

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "app/active_base.h"

namespace app {

// Row indices 0..5000 and field indices 0..100: 5001 and 101, not 5000 and 100.
inline constexpr int kGridRows = 5001;
inline constexpr int kGridFields = 101;

// A fixed grid of text cells, allocated once at full size and never resized.
class TextGrid {
 public:
  TextGrid() : cells_(static_cast<size_t>(kGridRows) * kGridFields) {}
  QString& at(int row, int field) { return cells_[index(row, field)]; }
  const QString& at(int row, int field) const { return cells_[index(row, field)]; }
  // Every cell emptied; the capacity stays.
  void clear();

 private:
  static size_t index(int row, int field);
  std::vector<QString> cells_;
};

struct SharedState {
  ActiveBase activeBase;
  QString handOverPath;  // never cleared once a window has set it
  Count16 rowCount = 0;  // DataGrid rows 0..rowCount-1 hold the current records
  // A new number for each set of records put into DataGrid: what a window worked out for the
  // records before (the Base élèves coding) knows by it that they are no longer there.
  std::uint64_t recordsVersion = 0;
  // Records 0..rows-1 of DataGrid are a new set (a load, a search, a list read, an import).
  void newRecords(int rows);
  TextGrid dataGrid;
  std::array<QString, kGridFields> fieldNames{};
  std::array<Count16, kGridFields> fieldChosen{};  // -1 chosen, 0 not
  TextGrid importGrid;    // the pupils extract of the Base élèves import
  TextGrid guardianGrid;  // the guardians extract of the same import
};

// The lastFieldIndex of a table of `fieldCount` fields: its last field, or the last one the
// shared arrays hold (kGridFields - 1) for a wider table.
inline Count16 lastFieldIndexFor(int fieldCount) {
  return static_cast<Count16>(std::min(fieldCount, kGridFields) - 1);
}
// The active base's lastFieldIndex within the shared arrays: every loop over the fields of the
// shared records stops there, whatever a window left in the active base.
inline int lastSharedField(const ActiveBase& base) { return std::min<int>(base.lastFieldIndex, kGridFields - 1); }

// The one instance, created on first use.
SharedState& shared();
// Everything back to empty, as at start-up (tests start each case from here).
void resetShared();

}  // namespace app
