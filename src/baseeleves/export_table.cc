/*
 * Fills the editable export table from the shared records and keeps the two in step: table row r +
 * 1 shows record r through the layout's columnSource, and row 0 holds the column names.
 * fillExportTable rebuilds the whole table and, once the coding holds codes, marks rows by their
 * commune match. writeCell carries each edit back into the grid and, for the birth columns, into
 * the coding, then marks the row again.
 */
#include "baseeleves/export_table.h"

#include <algorithm>

#include "editor/flex_grid.h"

namespace baseeleves {

namespace {

// A name several communes bear; a name no line bears.
const QColor kShared(0xFF, 0xDD, 0xA8);
// The two row backgrounds that the legend under the table names.
const QColor kNotFound(0xFF, 0xC4, 0xC4);

}  // namespace

bool fillExportTable(editor::GridModel& cells, const ExportLayout& layout, const app::SharedState& shared,
                     const NomenclatureCoding& coding) {
  const int rows = std::clamp<int>(shared.rowCount, 0, app::kGridRows);
  cells.beginBatch();
  cells.clearCells();
  // The table has a header row, one row per record and one row left empty: 30 records give 32
  // rows, with the records in rows 1 to 30.
  cells.resize(rows + 2, kTableColumns);
  for (int c = 0; c < kTableColumns; ++c) cells.setCell(0, c, c < kNamedColumns ? columnNames()[c] : QString());
  // The Orvaline table fills columns 0 to 28, and the standard one also fills column 29; column 30
  // is never filled.
  const int shownColumns = layout.orvaline ? kNamedColumns : kNamedColumns + 1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < shownColumns; ++c) cells.setCell(r + 1, c, shared.dataGrid.at(r, layout.columnSource[c]));
  bool marked = false;
  // Without codes no row is marked and the result is false.
  for (int r = 0; r < rows && coding.holdsCodes(); ++r) {
    markCommune(cells, r + 1, coding);
    marked = marked || cells.rowMark(r + 1).isValid();
  }
  cells.endBatch();
  return marked;
}

void markCommune(editor::GridModel& cells, int row, const NomenclatureCoding& coding) {
  switch (coding.communeMatchOf(row - 1)) {
    case CommuneMatch::Shared:
      cells.markRow(row, kShared,
                    QStringLiteral("Plusieurs communes portent ce nom de commune de naissance : vérifiez le code "
                                   "d'après le département de naissance."));
      break;
    case CommuneMatch::NotFound:
      cells.markRow(row, kNotFound,
                    QStringLiteral("Commune de naissance introuvable dans la liste INSEE : saisissez son code ou "
                                   "corrigez son nom, puis relancez le codage."));
      break;
    case CommuneMatch::None:
    // Both cases clear the mark, so a row whose commune is found after a correction loses its
    // colour.
    case CommuneMatch::Found: cells.markRow(row, {}, {}); break;
  }
}

void writeCell(editor::GridModel& cells, const ExportLayout& layout, app::TextGrid& grid, NomenclatureCoding& coding,
               int row, int col, const QString& text) {
  // Row 0 is the header: it has no record behind it.
  const int record = row - 1;
  // Edits to the header or outside the table are ignored.
  if (record < 0 || record >= app::kGridRows || col < 0 || col >= kTableColumns) return;
  // This is taken before setCell; an unchanged text still reaches the grid but leaves the coding
  // alone.
  const bool changed = cells.cell(row, col) != text;
  cells.setCell(row, col, text);
  grid.at(record, layout.columnSource[col]) = text;
  // Before the coding the commune column holds the name, which the coding looks up.
  if (!changed || !coding.holdsCodes()) return;
  // Column 6 is codeDepartementNaissance and column 7 is codeCommuneNaissance.
  if (col == 6) coding.setDepartementCode(record, text);
  if (col != 7) return;
  coding.setCommuneCode(record, text);
  // The département of a commune is the start of its code.
  if (isCommuneCode(text)) {
    // The first three characters are written to the grid, the table and the coding, so all three
    // agree on the département.
    grid.at(record, layout.columnSource[6]) = text.left(3);
    cells.setCell(row, 6, text.left(3));
    coding.setDepartementCode(record, text.left(3));
  }
  // Only a changed commune code marks its row again; a changed département code does not.
  markCommune(cells, row, coding);
}

}  // namespace baseeleves
