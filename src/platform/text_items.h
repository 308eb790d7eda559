// The one reader of text files: lists, pupil lists, title lists, the Base élèves extracts and
// the INSEE files are all read item by item through it.
//
// An item ends at a comma or at a line end (CR LF, LF or CR alone), so a line holding commas
// yields several items. Blanks (spaces, tabs) before an item are skipped, and so are those at
// the end of an unquoted item: "Dupont , Jean" gives "Dupont" and "Jean". An item that begins
// with a double quote runs to the next double quote, commas and line ends included, and is
// returned without its quotes; what stands between that closing quote and the next comma or
// line end is kept, appended to the item, so that no character of a badly quoted line is lost.
// A quote that is never closed runs to the end of its line. An empty line yields an empty
// item, and so does a comma at the end of a line or of the file. Reading stops at the end of
// the file, whether or not its last line ends with a line end.
//
// Files come in the Windows code page or in UTF-8: the reader decides once per file. A file
// that is valid UTF-8 (with or without a byte-order mark) and holds non-ASCII bytes is UTF-8;
// anything else is Windows-1252.
#pragma once

#include <QString>

#include "platform/file_error.h"

namespace platform {

class TextItemReader {
 public:
  // Reads the whole file at once. Throws FileError (what() = a French message naming the file)
  // when the file does not exist or cannot be read.
  explicit TextItemReader(const QString& path);

  bool atEnd() const;        // true once every item has been read
  QString readTextItem();    // the next item; an empty text once atEnd()
  int lineCount() const;     // lines in the file (for progress bars)

 private:
  QString text_;
  qsizetype pos_ = 0;
  bool afterComma_ = false;  // a comma was the last thing read: an item follows, even if empty
  int lines_ = 0;
};

// The text of a file's bytes, decoded as the reader decodes them.
QString decodeTextFile(const QByteArray& bytes);

}  // namespace platform
