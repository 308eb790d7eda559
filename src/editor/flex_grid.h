// The grid of the windows: a table of text cells whose row 0 and column 0 are the fixed
// header cells, driven through the members the windows use (Rows, Cols, Row, Col, Text,
// Clear). Cells live in a model shown by a QTableView, so that 5001 rows of 101 columns show
// at once: the view draws only what is on screen.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QTableView>
#include <vector>

namespace editor {

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit GridModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // Resizing keeps the cells that stay inside.
  void resize(int rows, int cols);
  const QString& cell(int row, int col) const;
  void setCell(int row, int col, const QString& text);
  void clearCells();
  // A row drawn in a colour, with a tip over its cells, to draw the eye to it; an invalid
  // colour takes the mark away. Clearing the cells clears the marks.
  void markRow(int row, const QColor& colour, const QString& toolTip);
  QColor rowMark(int row) const;

  // Between begin and end, changes are announced once, at the end.
  void beginBatch();
  void endBatch();

 private:
  int rows_ = 0;
  int cols_ = 0;
  std::vector<QString> cells_;
  struct Mark {
    QColor colour;
    QString toolTip;
  };
  QHash<int, Mark> marks_;
  int batch_ = 0;
};

class FlexGrid : public QTableView {
  Q_OBJECT

 public:
  explicit FlexGrid(QWidget* parent = nullptr);

  int Rows() const { return model_->rowCount(); }
  void setRows(int rows);
  int Cols() const { return model_->columnCount(); }
  void setCols(int cols);
  // The current cell.
  int Row() const { return row_; }
  void setRow(int row);
  int Col() const { return col_; }
  void setCol(int col);
  // The text of the current cell.
  QString Text() const;
  void setText(const QString& text);
  // Every cell emptied; the numbers of rows and columns stay.
  void Clear();

  // The text of any cell, and a whole-grid write without moving the current cell.
  QString cellText(int row, int col) const;
  void setCellText(int row, int col, const QString& text);
  GridModel& cells() { return *model_; }
  // Column widths to fit the header and the first rows, within reason.
  void fitColumns();

 private:
  GridModel* model_;
  int row_ = 1;
  int col_ = 1;
};

}  // namespace editor
