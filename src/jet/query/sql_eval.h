// A parsed SELECT tied to one table: its names resolved and its values converted to the
// fields' types once, then applied to rows. Works on rows in memory, whatever read them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "jet/db/database.h"
#include "jet/query/like.h"
#include "jet/query/sql_parser.h"
#include "jet/table/table_def.h"
#include "jet/util/exact_number.h"

namespace jet::sql {

class BoundSelect {
 public:
  // Error 3061 when a condition or the order names a field the table lacks (Jet takes an
  // unknown name for a parameter, and no parameter is given), 3464 when a value does not
  // convert to its field's type, or the field's type cannot be compared (Binary, OLE).
  BoundSelect(const Select& statement, const TableDef& table, Version version);
  ~BoundSelect();
  BoundSelect(BoundSelect&&) noexcept;

  bool matches(const Row& row) const;
  // Orders rows by the ORDER BY terms, Nulls first; rows that tie keep their order.
  void sort(std::vector<Row>& rows) const;

  struct Test;
  struct Order {
    int column;
    ColumnType type;
    bool descending;
  };

 private:
  std::vector<std::vector<Test>> groups_;  // OR of AND groups
  std::vector<Order> order_;
  Version version_;
};

// Position of a field by name, letter case ignored (accented letters too); -1 when absent.
int findField(const TableDef& table, const std::string& name);

// Filters and sorts rows already read: what execute() does once the table is read.
std::vector<Row> selectRows(const Select& statement, const TableDef& table, Version version,
                            std::vector<Row> rows);

}  // namespace jet::sql
