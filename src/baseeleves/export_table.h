// The export table as the two export windows show it: the shared records through a window's
// columns, the rows the coding wants checked or coded by hand marked, and what a cell typed in
// the table changes. The window only moves the current cell and the edit box.
#pragma once

#include <QString>

#include "app/shared_state.h"
#include "baseeleves/coding.h"
#include "baseeleves/export_layout.h"

namespace editor {
class GridModel;
}

namespace baseeleves {

// Fills `cells`: 31 columns, the header row, records 0 to RowCount - 1 through the columns of
// `layout`, an empty last row. Once coded, each row whose commune of birth is to be checked
// or coded by hand is marked. True when a row is marked.
bool fillExportTable(editor::GridModel& cells, const ExportLayout& layout, const app::SharedState& shared,
                     const NomenclatureCoding& coding);

// The mark of table row `row` (record row - 1) after the coding's match of its commune.
void markCommune(editor::GridModel& cells, int row, const NomenclatureCoding& coding);

// `text` typed into table cell (row, col) goes to DataGrid through the column's field. Once
// coded, a code typed into the commune or département column is the one the export writes, and
// a commune code gives its département. Nothing is written for the header row.
void writeCell(editor::GridModel& cells, const ExportLayout& layout, app::TextGrid& grid, NomenclatureCoding& coding,
               int row, int col, const QString& text);

}  // namespace baseeleves
