// The current list as text: the list file (semicolon-separated, Windows-1252, CR LF) and the
// clipboard text (tab-separated). Both take the fields ticked at the moment of writing, in
// table order, and rows 0..rows-1 of the records.
//
// List file:                        Clipboard:
//   nom;prenom;<CR><LF>               nom<TAB>prenom<TAB><CR><LF>
//   DUPONT ; Léa ; <CR><LF>           DUPONT<TAB>Léa<TAB><CR><LF>
// A value holding the separator, a double quote or a line break goes between double quotes
// with its inner quotes doubled, so that a spreadsheet keeps the columns; everything else is
// written as the records hold it (a Null is one space).
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "app/shared_state.h"

namespace editor {

struct ListSource {
  const std::array<QString, app::kGridFields>* fieldNames;
  const app::TextGrid* records;
  std::vector<int> fields;  // the ticked field indices, ascending
  int rows = 0;
};

QString listFileText(const ListSource& source);
QString clipboardText(const ListSource& source);

// Windows-1252 bytes of `text` in composed form (NFC); a character the code page lacks becomes '?'.
QByteArray toWindows1252(const QString& text);
QString fromWindows1252(const QByteArray& bytes);

// The saved file's path: the chosen name followed by ".csv" when the csv box is ticked, then
// ".rtf" instead when the rtf box is ticked too; added even when the name already ends so.
QString listFilePath(const QString& chosen, bool csv, bool rtf);

// Writes `text` in Windows-1252 at `path`, replacing any file there; the file is either
// written whole or left as it was (platform::writeWholeFile; a link at `path` is refused).
// False on failure, with the French reason in `error`.
bool writeListFile(const QString& path, const QString& text, QString* error);

}  // namespace editor
