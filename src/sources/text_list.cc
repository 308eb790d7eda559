/*
 * Loads lists into the shared grid and reports what did not fit. Both loaders first empty the area
 * the previous list used, then write the new items row by row and set the record count and
 * lastFieldIndex. Each returns a ListLoad, whose capacityMessage tells the user about items and
 * fields left out and about the reader's notes. splitItem cuts one item on a separator and does
 * not touch the shared state.
 */
#include "sources/text_list.h"

#include <algorithm>

#include "app/shared_state.h"
#include "platform/text_items.h"

namespace sources {

// An empty item gives no piece even when the separator is empty. For example, ";a;" cut on ";"
// gives "", "a" and "".
QStringList splitItem(const QString& item, const QString& separator) {
  if (item.isEmpty()) return {};
  if (separator.isEmpty()) return {item};
  return item.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

// Reads the previous list's RowCount and lastFieldIndex, so it must run before a load sets new
// ones.
void clearListArea() {
  app::SharedState& s = app::shared();
  // Bounds within the grid: a full list has RowCount 5001, one past the last row.
  const int lastRow = std::clamp<int>(s.rowCount, 0, app::kGridRows - 1);
  const int lastField = std::clamp<int>(s.activeBase.lastFieldIndex, 0, app::kGridFields - 1);
  for (int r = 0; r <= lastRow; ++r)
    for (int f = 0; f <= lastField; ++f) s.dataGrid.at(r, f).clear();
}

// For 5010 items read, itemsLeftOut is 9 and the first line reads 5010 items, 5001 loaded, 9 left
// out. The reader's notes follow, one per line. With nothing to say, the join is empty.
QString ListLoad::capacityMessage() const {
  QStringList parts;
  if (itemsLeftOut > 0)
    parts << QStringLiteral("La liste compte %1 éléments : seuls les %2 premiers ont été chargés (%3 laissés de "
                            "côté).")
                 .arg(kListItems + itemsLeftOut)
                 .arg(kListItems)
                 .arg(itemsLeftOut);
  if (fieldsLeftOut > 0)
    parts << QStringLiteral("Des éléments comptent plus de %1 champs : seuls les %1 premiers champs de chaque élément ont été "
                            "chargés (%2 champs laissés de côté).")
                 .arg(kListFields)
                 .arg(fieldsLeftOut);
  parts << notes;
  return parts.join(u'\n');
}

ListLoad loadTextList(const QString& path, const QString& separator) {
  platform::TextItemReader reader(path);  // before anything changes: a file that cannot be read
  clearListArea();
  app::SharedState& s = app::shared();
  ListLoad load;
  while (!reader.atEnd()) {
    const QString item = reader.readTextItem();
    // Items past 5001 are still read to the end, so the reader's notes cover the whole file, but
    // they are only counted.
    if (load.items.size() >= kListItems) {
      ++load.itemsLeftOut;
      continue;
    }
    const int row = static_cast<int>(load.items.size());
    load.items << item;
    // Pieces past the grid's fields are counted, never made: a line of separators alone
    // costs no more than the line.
    qsizetype leftOut = 0;
    // At most 100 pieces are kept; leftOut receives how many more the item held.
    const QStringList pieces = platform::splitAtMost(item, separator, kListFields, leftOut);
    const int kept = static_cast<int>(pieces.size());
    load.fieldsLeftOut += static_cast<int>(leftOut);
    for (int f = 0; f < kept; ++f) s.dataGrid.at(row, f) = pieces[f];
    load.widestLine = std::max(load.widestLine, kept);
  }
  s.newRecords(static_cast<int>(load.items.size()));
  // When the widest item is cut into 3 pieces, lastFieldIndex is 3: fields 0 to 2 hold data and
  // field 3 is the blank.
  s.activeBase.lastFieldIndex = static_cast<app::Count16>(load.widestLine);
  load.notes = reader.notes();
  return load;
}

ListLoad loadNameList(const QStringList& names) {
  clearListArea();
  app::SharedState& s = app::shared();
  ListLoad load;
  // The first 5001 names are kept; from 5003 names, itemsLeftOut is 2.
  load.items = names.mid(0, kListItems);
  load.itemsLeftOut = static_cast<int>(names.size() - load.items.size());
  for (int i = 0; i < load.items.size(); ++i) s.dataGrid.at(i, 0) = load.items[i];
  load.widestLine = 1;
  s.newRecords(static_cast<int>(load.items.size()));
  // Names fill field 0 only, so field 1 is the list's blank last field.
  s.activeBase.lastFieldIndex = 1;
  return load;
}

}  // namespace sources
