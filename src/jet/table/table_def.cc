/*
 * Finds a column by name with both sides case-folded, so "Name" and "NAME" match the same column.
 */
#include "jet/table/table_def.h"

#include "jet/util/text.h"

namespace jet {

int TableDef::findColumn(const std::string& wanted) const {
  const std::string key = foldCase(wanted);
  for (size_t i = 0; i < columns.size(); ++i)
    if (foldCase(columns[i].name) == key) return int(i);
  return -1;
}

}  // namespace jet
