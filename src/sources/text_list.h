// Lists read into the shared records: the items of a text file cut into fields on a separator,
// or the names of a folder's files. Each load replaces the previous list in DataGrid, RowCount
// and ActiveBase.lastFieldIndex, which then holds the list's number of fields: one more than
// the index of its last field that can hold data, so that the list's last field is a blank.
#pragma once

#include <QString>
#include <QStringList>

namespace sources {

// Capacities of a list: the rows of the shared grid, and its fields but the last, which stays
// the blank one.
inline constexpr int kListItems = 5001;
inline constexpr int kListFields = 100;

// The pieces of `item` cut at every occurrence of `separator` (any length, letter case
// respected). Two separators in a row give an empty piece, one at either end an empty first
// or last piece; pieces keep their blanks. An empty item gives no piece; an empty separator
// the whole item.
QStringList splitItem(const QString& item, const QString& separator);

// Empties the cells of the shared grid that the list now there uses: fields 0 to
// ActiveBase.lastFieldIndex of rows 0 to RowCount, both included.
void clearListArea();

struct ListLoad {
  QStringList items;      // the items read, in file order (at most kListItems)
  int widestLine = 0;     // the most fields found in one item
  int itemsLeftOut = 0;   // items past the capacity, not loaded
  int fieldsLeftOut = 0;  // fields past the capacity in the items loaded
  QStringList notes;      // the reader's notes on the file (lines joined by an open quote)
  // What the user is told about the items or fields left out and the reader's notes; empty
  // when there is nothing to say.
  QString capacityMessage() const;
};

// Reads the text file at `path` item by item (platform::TextItemReader) into the shared
// records, each item cut on `separator`. Throws platform::FileError, before anything is
// changed, when the file cannot be read.
ListLoad loadTextList(const QString& path, const QString& separator);

// The file names `names` as a one-field list: name i in field 0 of row i, lastFieldIndex 1.
ListLoad loadNameList(const QStringList& names);

}  // namespace sources
