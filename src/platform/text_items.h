// The one reader of text files: lists, pupil lists, title lists, the Base élèves extracts and
// the INSEE files are all read item by item through it.
//
// An item ends at a comma or at a line end (CR LF, LF or CR alone), so a line holding commas
// yields several items. Blanks (spaces, tabs) before an item are skipped, and so are those at
// the end of an unquoted item: "Dupont , Jean" gives "Dupont" and "Jean". An item that begins
// with a double quote runs to the next double quote anywhere further in the file, commas and
// line ends included, and is returned without its quotes; what stands between that closing
// quote and the next comma or line end is kept, appended to the item, so that no character of
// a badly quoted line is lost. So a quote left open on one line takes every following line up
// to the next quote into its item: the reader keeps that rule, and notes() says which lines
// were joined so that the user can mend the file. Only a quote with no other quote after it
// in the whole file stops at the end of its own line. An empty line yields an empty item, and
// so does a comma at the end of a line or of the file. Reading stops at the end of the file,
// whether or not its last line ends with a line end.
//
// Files come in the Windows code page, in UTF-8 or, saved as "Texte Unicode", in UTF-16: the
// reader decides once per file. A byte-order mark FF FE or FE FF means UTF-16 (little- or
// big-endian); otherwise a file that is valid UTF-8 (with or without its mark) and holds
// non-ASCII bytes is UTF-8, and anything else is Windows-1252.
//
// Reading takes time in proportion to the file's size, whatever its quotes. A FIFO, a device
// or a file of more than 64 MB (far beyond what a list can hold) is refused before reading.
#pragma once

#include <QString>
#include <QStringList>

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
  // What the user should know about the items read so far, one line each: the lines a quote
  // left open joined into one item.
  const QStringList& notes() const { return notes_; }

 private:
  qsizetype lineEndFrom(qsizetype from) const;
  void countLinesTo(qsizetype pos);  // moves line_ on to the line holding `pos`

  QString text_;
  qsizetype pos_ = 0;
  bool afterComma_ = false;  // a comma was the last thing read: an item follows, even if empty
  int lines_ = 0;
  qsizetype noQuoteFrom_ = -1;  // no double quote at or after this position; -1: not known yet
  qsizetype countedTo_ = 0;     // line_ is the line (1-based) of this position
  int line_ = 1;
  QStringList notes_;
};

// `item` cut at each `separator` (the whole item for an empty separator; nothing for an empty
// item), the first `most` pieces kept: those beyond are counted in `leftOut`, never made, so
// that an item of separators alone costs no more than the item itself.
QStringList splitAtMost(const QString& item, const QString& separator, qsizetype most, qsizetype& leftOut);

// Larger files are refused: a list holds far less.
inline constexpr qint64 kLargestTextFile = 64LL * 1024 * 1024;

// The text of a file's bytes, decoded as the reader decodes them.
QString decodeTextFile(const QByteArray& bytes);

}  // namespace platform
