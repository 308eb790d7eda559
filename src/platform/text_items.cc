/*
 * Decodes a text file's bytes once, choosing UTF-16, UTF-8 or Windows-1252, and serves the decoded
 * text item by item. TextItemReader's constructor refuses a missing, non-regular, oversized or
 * unreadable file, then keeps the whole decoded text and its line count. Each readTextItem() call
 * moves pos_ forward past one item and its separator. Quoted items search ahead for a closing
 * quote, and line numbers are counted only as far as needed to note joined lines. splitAtMost cuts
 * an item into a capped number of pieces.
 */
#include "platform/text_items.h"
#include "platform/wine_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <filesystem>

namespace platform {

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; the five it leaves undefined keep their own value, as
// Windows's own conversion does. The other bytes are their Latin-1 characters.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte gives exactly one character, so the text is sized once: byte 0x85 takes the table's
// entry at index 5, and any byte outside 0x80 to 0x9F keeps its own value.
QString fromCp1252(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
  }
  return text;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

}  // namespace

QString decodeTextFile(const QByteArray& bytes) {
  QByteArrayView body(bytes);
  // "Texte Unicode" of Windows: UTF-16 behind its byte-order mark, in either order.
  const bool littleEndian = body.startsWith("\xFF\xFE");
  if (littleEndian || body.startsWith("\xFE\xFF")) {
    QStringDecoder utf16(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                         QStringDecoder::Flag::Stateless);
    // The two mark bytes are dropped and the rest is decoded in one call.
    return utf16.decode(body.sliced(2));
  }
  const bool bom = body.startsWith("\xEF\xBB\xBF");
  if (bom) body = body.sliced(3);
  bool ascii = true;
  for (char c : body)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  // Pure ASCII reads the same in UTF-8 and Windows-1252, so no decoder is needed.
  if (ascii) return QString::fromLatin1(body);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(body);
  // A single invalid UTF-8 sequence anywhere, such as a lone byte 0xE9 followed by a space, sends
  // the whole file to Windows-1252.
  if (!utf8.hasError()) return text;
  return fromCp1252(body);
}

TextItemReader::TextItemReader(const QString& path) {
  namespace fs = std::filesystem;
  QFileInfo info(path);
  if (path.isEmpty() || !info.exists())
    throw FileError(QStringLiteral("Le fichier « %1 » est introuvable.").arg(dosPath(path)));
  // Checked before any open: a FIFO would block the program, a device would never end.
  std::error_code ec;
  // fs::status follows links, so a link to a FIFO is refused too. When the status cannot be read,
  // the check is skipped and the open below decides.
  const fs::file_status status = fs::status(fs::path(path.toStdU16String()), ec);
  if (!ec && status.type() != fs::file_type::regular && status.type() != fs::file_type::directory)
    throw FileError(QStringLiteral("« %1 » n'est pas un fichier ordinaire (tube, périphérique…) : il ne peut pas "
                                   "servir de liste.")
                        .arg(dosPath(path)));
  // Only regular files are measured here; a folder is refused at the open below.
  if (info.isFile() && info.size() > kLargestTextFile)
    throw FileError(QStringLiteral("Le fichier « %1 » fait plus de %2 Mo : c'est bien plus qu'une liste ne peut "
                                   "contenir, il n'est pas lu.")
                        .arg(dosPath(path))
                        .arg(kLargestTextFile / (1024 * 1024)));
  QFile file(path);
  if (info.isDir() || !file.open(QIODevice::ReadOnly))
    throw FileError(QStringLiteral("Le fichier « %1 » ne peut pas être lu.").arg(dosPath(path)));
  // At most one byte past the limit: a file that grows while it is read is not followed.
  QByteArray bytes = file.read(kLargestTextFile + 1);
  if (file.error() != QFileDevice::NoError || bytes.size() > kLargestTextFile)
    throw FileError(QStringLiteral("Le fichier « %1 » ne peut pas être lu.").arg(dosPath(path)));
  text_ = decodeTextFile(bytes);
  // Only the decoded text is kept.
  bytes = QByteArray();

  for (qsizetype i = 0; i < text_.size(); ++i) {
    // CR LF counts once, at its LF, and a lone CR counts as a line end: "a\r\nb" counts 1 here,
    // and the trailing "b" adds 1 below.
    if (text_[i] == u'\n' || (text_[i] == u'\r' && (i + 1 == text_.size() || text_[i + 1] != u'\n'))) ++lines_;
  }
  if (!text_.isEmpty() && !isLineEnd(text_.back())) ++lines_;
}

// After a trailing comma, one more (empty) item is still due.
bool TextItemReader::atEnd() const { return pos_ >= text_.size() && !afterComma_; }

int TextItemReader::lineCount() const { return lines_; }

qsizetype TextItemReader::lineEndFrom(qsizetype from) const {
  while (from < text_.size() && !isLineEnd(text_[from])) ++from;
  return from;
}

void TextItemReader::countLinesTo(qsizetype pos) {
  const qsizetype n = text_.size();
  // Callers pass positions that never go back, so the whole file is scanned at most once across
  // all calls.
  for (; countedTo_ < pos; ++countedTo_) {
    const QChar c = text_[countedTo_];
    if (c == u'\n' || (c == u'\r' && (countedTo_ + 1 == n || text_[countedTo_ + 1] != u'\n'))) ++line_;
  }
}

QString TextItemReader::readTextItem() {
  const qsizetype n = text_.size();
  afterComma_ = false;
  while (pos_ < n && isBlank(text_[pos_])) ++pos_;

  QString item;
  bool quoted = false;
  if (pos_ < n && text_[pos_] == u'"') {
    // Each search for a closing quote stops at the quote it finds, and a search that finds
    // none is remembered: the whole file is read in one pass, however many quotes it holds.
    qsizetype close = -1;
    // A failed search from an earlier position proves that no quote lies at or after pos_ + 1, so
    // the search is skipped.
    if (noQuoteFrom_ < 0 || pos_ + 1 < noQuoteFrom_) {
      close = text_.indexOf(u'"', pos_ + 1);
      if (close < 0) noQuoteFrom_ = pos_ + 1;
    }
    if (close < 0) {
      close = lineEndFrom(pos_ + 1);
    } else {
      countLinesTo(pos_);
      const int first = line_;
      countLinesTo(close);
      // The closing quote lies on a later line. At most 20 notes are kept, then one closing
      // remark.
      if (line_ > first) {
        constexpr int kNotesShown = 20;
        if (notes_.size() < kNotesShown)
          notes_ << QStringLiteral("guillemet non fermé ouvert ligne %1 : les lignes %1 à %2 forment un seul élément")
                        .arg(first)
                        .arg(line_);
        else if (notes_.size() == kNotesShown)
          notes_ << QStringLiteral("(et d'autres guillemets non fermés plus loin)");
      }
    }
    item = text_.mid(pos_ + 1, close - pos_ - 1);
    // Without a closing quote, close is a line end, which is left for the separator step below.
    pos_ = close < n && text_[close] == u'"' ? close + 1 : close;
    quoted = true;
  }
  const qsizetype start = pos_;
  while (pos_ < n && text_[pos_] != u',' && !isLineEnd(text_[pos_])) ++pos_;
  qsizetype end = pos_;
  while (end > start && isBlank(text_[end - 1])) --end;
  if (quoted) {
    // Whatever follows the closing quote is kept; only the blanks before the end are dropped.
    item += QStringView(text_).sliced(start, end - start);
  } else {
    item = text_.sliced(start, end - start);
  }

  if (pos_ < n) {
    if (text_[pos_] == u',') {
      ++pos_;
      // A comma, even at the very end of the file, promises a following item.
      afterComma_ = true;
    } else if (text_[pos_] == u'\r') {
      ++pos_;
      // CR LF is consumed as one line end.
      if (pos_ < n && text_[pos_] == u'\n') ++pos_;
    } else {
      ++pos_;
    }
  }
  return item;
}

QStringList splitAtMost(const QString& item, const QString& separator, qsizetype most, qsizetype& leftOut) {
  leftOut = 0;
  if (item.isEmpty()) return {};
  if (separator.isEmpty()) return {item};
  QStringList pieces;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = item.indexOf(separator, from, Qt::CaseSensitive);
    // "a;b;c" split on ";" with most 2 yields "a" and "b", and leftOut becomes 1. Empty pieces
    // count like any other: ";;" gives three.
    const qsizetype end = at < 0 ? item.size() : at;
    if (pieces.size() < most)
      pieces << item.mid(from, end - from);
    else
      ++leftOut;
    if (at < 0) break;
    from = at + separator.size();
  }
  return pieces;
}

}  // namespace platform
