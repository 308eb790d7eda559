/*
 * Checks one row against the field and index rules that need no other rows and returns the first
 * problem found, turning Null Yes/No values into false in place on the way.
 */
#include "jet/table/row_rules.h"

namespace jet {

std::optional<RowProblem> checkRowRules(const TableDef& t, Row& row) {
  for (size_t i = 0; i < row.size() && i < t.columns.size(); ++i) {
    const ColumnDef& c = t.columns[i];
    // Done before the Required test, so a Null Yes/No field never fails it.
    if (c.type == ColumnType::Boolean && isNull(row[i])) row[i] = false;
    if (c.required && isNull(row[i])) return RowProblem{kRequired, "ce champ est obligatoire (Null refusé)", int(i)};
    if (const auto* s = std::get_if<std::string>(&row[i]);
        s && s->empty() && !c.allowZeroLength && (c.type == ColumnType::Text || c.type == ColumnType::Memo))
      return RowProblem{kZeroLength, "ce champ n'accepte pas une chaîne vide", int(i)};
  }
  for (size_t r = 0; r < t.realIndexes.size(); ++r) {
    const RealIndex& ri = t.realIndexes[r];
    // Flag 0x08 marks a required index; any logical index that is primary and uses this real index
    // also makes it required.
    bool required = (ri.flags & 0x08) != 0;
    for (const IndexDef& ix : t.indexes)
      if (ix.realIndex == r && ix.primary()) required = true;
    if (!required) continue;
    for (const IndexColumn& ic : ri.columns)
      for (size_t i = 0; i < t.columns.size() && i < row.size(); ++i)
        if (t.columns[i].number == ic.columnNumber && isNull(row[i]))
          return RowProblem{kIndexNull, "la clé primaire ou un index obligatoire ne peut pas contenir la valeur Null", int(i)};
  }
  return std::nullopt;
}

}  // namespace jet
