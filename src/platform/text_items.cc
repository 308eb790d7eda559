#include "platform/text_items.h"
#include "platform/wine_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace platform {

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; the five it leaves undefined keep their own value, as
// Windows's own conversion does. The other bytes are their Latin-1 characters.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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
  const bool bom = body.startsWith("\xEF\xBB\xBF");
  if (bom) body = body.sliced(3);
  bool ascii = true;
  for (char c : body)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return QString::fromLatin1(body);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(body);
  if (!utf8.hasError()) return text;
  return fromCp1252(body);
}

TextItemReader::TextItemReader(const QString& path) {
  QFileInfo info(path);
  if (path.isEmpty() || !info.exists())
    throw FileError(QStringLiteral("Le fichier « %1 » est introuvable.").arg(dosPath(path)));
  QFile file(path);
  if (info.isDir() || !file.open(QIODevice::ReadOnly))
    throw FileError(QStringLiteral("Le fichier « %1 » ne peut pas être lu.").arg(dosPath(path)));
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw FileError(QStringLiteral("Le fichier « %1 » ne peut pas être lu.").arg(dosPath(path)));
  text_ = decodeTextFile(bytes);

  for (qsizetype i = 0; i < text_.size(); ++i) {
    if (text_[i] == u'\n' || (text_[i] == u'\r' && (i + 1 == text_.size() || text_[i + 1] != u'\n'))) ++lines_;
  }
  if (!text_.isEmpty() && !isLineEnd(text_.back())) ++lines_;
}

bool TextItemReader::atEnd() const { return pos_ >= text_.size() && !afterComma_; }

int TextItemReader::lineCount() const { return lines_; }

QString TextItemReader::readTextItem() {
  const qsizetype n = text_.size();
  afterComma_ = false;
  while (pos_ < n && isBlank(text_[pos_])) ++pos_;

  QString item;
  bool quoted = false;
  if (pos_ < n && text_[pos_] == u'"') {
    qsizetype close = text_.indexOf(u'"', pos_ + 1);
    qsizetype lineEnd = pos_ + 1;
    while (lineEnd < n && !isLineEnd(text_[lineEnd])) ++lineEnd;
    // A quote never closed keeps to its own line rather than swallowing the rest of the file.
    if (close < 0) close = lineEnd;
    item = text_.mid(pos_ + 1, close - pos_ - 1);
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
      afterComma_ = true;
    } else if (text_[pos_] == u'\r') {
      ++pos_;
      if (pos_ < n && text_[pos_] == u'\n') ++pos_;
    } else {
      ++pos_;
    }
  }
  return item;
}

}  // namespace platform
