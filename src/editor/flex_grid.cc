/*
 * Implements the grid as a flat row-major vector of strings in GridModel, shown by FlexGrid, a
 * QTableView with hidden headers. Row 0 and column 0 are painted grey as the fixed cells. FlexGrid
 * keeps its own current cell (row_, col_), which Text and setText read and write through the
 * model; the view's selection never moves it. Row marks live in a hash keyed by row and are
 * dropped by resize and clearCells. beginBatch and endBatch nest through a counter, so filling
 * thousands of cells costs one model reset rather than one dataChanged per cell.
 */
#include "editor/flex_grid.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <algorithm>

namespace editor {

namespace {
const QString kEmpty;
}

// Starts at 2 by 2: one fixed row, one fixed column and a single data cell.
GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) { resize(2, 2); }

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

// The display and edit roles give the cell text. Fixed cells get only a grey background. Other
// cells get a colour and a tip only when their row is marked.
QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return cell(index.row(), index.column());
  const bool fixed = index.row() == 0 || index.column() == 0;
  if (role == Qt::BackgroundRole && fixed) return QBrush(QColor(0xD4, 0xD0, 0xC8));
  if (fixed || (role != Qt::BackgroundRole && role != Qt::ToolTipRole)) return {};
  const auto mark = marks_.constFind(index.row());
  if (mark == marks_.constEnd()) return {};
  if (role == Qt::BackgroundRole) return QBrush(mark->colour);
  return mark->toolTip;
}

void GridModel::resize(int rows, int cols) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  if (rows == rows_ && cols == cols_) return;
  // Inside a batch the reset is left to endBatch, which announces everything at once.
  if (!batch_) beginResetModel();
  // Cells are moved into a fresh vector because a change in the column count gives each kept cell
  // a new index. Example: going from 3x4 to 2x5, cell (1,2) moves from 1*4+2=6 to 1*5+2=7. Row 2
  // is dropped, and column 4 starts empty.
  std::vector<QString> next(static_cast<size_t>(rows) * cols);
  const int keepRows = std::min(rows, rows_);
  const int keepCols = std::min(cols, cols_);
  for (int r = 0; r < keepRows; ++r)
    for (int c = 0; c < keepCols; ++c) next[static_cast<size_t>(r) * cols + c] = std::move(cells_[static_cast<size_t>(r) * cols_ + c]);
  cells_ = std::move(next);
  // Marks on rows that no longer exist are removed, so a later grow cannot bring back a stale
  // colour.
  marks_.removeIf([rows](QHash<int, Mark>::iterator mark) { return mark.key() >= rows; });
  rows_ = rows;
  cols_ = cols;
  if (!batch_) endResetModel();
}

const QString& GridModel::cell(int row, int col) const {
  // Reads out of range return a shared empty string instead of failing.
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return kEmpty;
  return cells_[static_cast<size_t>(row) * cols_ + col];
}

void GridModel::setCell(int row, int col, const QString& text) {
  // Writes out of range are ignored.
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
  cells_[static_cast<size_t>(row) * cols_ + col] = text;
  if (!batch_) Q_EMIT dataChanged(index(row, col), index(row, col));
}

void GridModel::clearCells() {
  if (!batch_) beginResetModel();
  for (QString& c : cells_) c.clear();
  marks_.clear();
  if (!batch_) endResetModel();
}

void GridModel::markRow(int row, const QColor& colour, const QString& toolTip) {
  if (row < 0 || row >= rows_) return;
  // A valid colour sets or replaces the mark; an invalid one removes it. When there was no mark to
  // remove, nothing changed and no signal is sent.
  if (colour.isValid()) {
    marks_.insert(row, {colour, toolTip});
  } else if (!marks_.remove(row)) {
    return;
  }
  if (!batch_ && cols_ > 0) Q_EMIT dataChanged(index(row, 0), index(row, cols_ - 1));
}

// An unmarked row yields a default QColor, which is invalid: the same value markRow takes to mean
// no mark.
QColor GridModel::rowMark(int row) const { return marks_.value(row).colour; }

// Only the outermost begin starts the reset, and only the matching outermost end finishes it, so
// calls must be paired.
void GridModel::beginBatch() {
  if (batch_++ == 0) beginResetModel();
}

void GridModel::endBatch() {
  if (--batch_ == 0) endResetModel();
}

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
  setModel(model_);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // Fixed sizes: measuring 5001 rows to fit them would cost more than showing them.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setDefaultSectionSize(110);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(false);
  // Tab leaves the grid for the next control, as in the other lists; the arrows move between
  // cells.
  setTabKeyNavigation(false);
}

void FlexGrid::fitColumns() {
  // Measuring the first hundred rows is enough to size a column and costs nothing next to
  // measuring five thousand.
  horizontalHeader()->setResizeContentsPrecision(100);
  resizeColumnsToContents();
  for (int c = 0; c < Cols(); ++c) {
    // Adds eight pixels of margin, then clamps to 60..320: a 20-pixel column becomes 60, and a
    // 400-pixel one becomes 320.
    const int width = columnWidth(c) + 8;
    setColumnWidth(c, std::clamp(width, 60, 320));
  }
}

void FlexGrid::setRows(int rows) { model_->resize(rows, model_->columnCount()); }

void FlexGrid::setCols(int cols) { model_->resize(model_->rowCount(), cols); }

// Only stores the current cell; nothing is checked here, and Text reads as empty for a cell
// outside the grid.
void FlexGrid::setRow(int row) { row_ = row; }

void FlexGrid::setCol(int col) { col_ = col; }

QString FlexGrid::Text() const { return model_->cell(row_, col_); }

void FlexGrid::setText(const QString& text) { model_->setCell(row_, col_, text); }

void FlexGrid::Clear() { model_->clearCells(); }

QString FlexGrid::cellText(int row, int col) const { return model_->cell(row, col); }

void FlexGrid::setCellText(int row, int col, const QString& text) { model_->setCell(row, col, text); }

}  // namespace editor
