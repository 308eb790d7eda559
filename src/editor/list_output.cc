/*
 * Turns a ListSource into list-file or clipboard text, and converts text to and from Windows-1252
 * bytes. Both texts come from build, which walks the ticked fields once for the header and once
 * per record row, quoting each item through field; only the separator and the terminators differ.
 * The list file is then encoded and handed whole to platform::writeWholeFile.
 */
#include "editor/list_output.h"

#include "platform/safe_write.h"

namespace editor {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Quotes only when needed: with ';' the value a;b becomes "a;b", Le "gros" becomes "Le ""gros""",
// and DUPONT stays as it is.
QString field(const QString& value, QChar separator) {
  const bool needsQuotes = value.contains(separator) || value.contains(QLatin1Char('"')) ||
                           value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
  if (!needsQuotes) return value;
  QString inner = value;
  inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Header, then one line per record; each item followed by its terminator.
QString build(const ListSource& source, QChar separator, const QString& headerEnd, const QString& valueEnd) {
  QString text;
  for (int f : source.fields) text += field((*source.fieldNames)[f], separator) + headerEnd;
  // The header line ends with the same CR LF as each record line, and every line keeps the
  // terminator after its last item.
  text += kCrLf;
  for (int r = 0; r < source.rows; ++r) {
    for (int f : source.fields) text += field(source.records->at(r, f), separator) + valueEnd;
    text += kCrLf;
  }
  return text;
}

// Windows-1252 at 0x80..0x9F; the rest of the page is Latin-1. Zero: not in the page.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

QString listFileText(const ListSource& source) {
  return build(source, QLatin1Char(';'), QStringLiteral(";"), QStringLiteral(" ; "));
}

QString clipboardText(const ListSource& source) {
  return build(source, QLatin1Char('\t'), QStringLiteral("\t"), QStringLiteral("\t"));
}

QByteArray toWindows1252(const QString& given) {
  // Composed first: "e" and a combining accent are one "é" of the code page, not "e?".
  const QString text = given.normalized(QString::NormalizationForm_C);
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // ASCII and 0xA0..0xFF become the byte of the same value; any other unit goes to the table
    // search and stays '?' when nothing matches.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char byte = '?';
    for (int k = 0; k < 32; ++k) {
      // Empty slots are skipped, so no character matches them; a match at slot k gives byte 0x80 +
      // k.
      if (kHigh[k] != 0 && kHigh[k] == c) byte = static_cast<char>(0x80 + k);
    }
    // A character outside the basic plane is two UTF-16 units but one character: one '?'.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    out += byte;
  }
  return out;
}

QString fromWindows1252(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    // An empty table slot reads as U+FFFD.
    if (u >= 0x80 && u < 0xA0) {
      out += kHigh[u - 0x80] ? QChar(kHigh[u - 0x80]) : QChar(0xFFFD);
    } else {
      out += QChar(u);
    }
  }
  return out;
}

QString listFilePath(const QString& chosen, bool csv, bool rtf) {
  // The rtf box wins over the csv box, so with both ticked the name gets only ".rtf".
  if (rtf) return chosen + QStringLiteral(".rtf");
  if (csv) return chosen + QStringLiteral(".csv");
  return chosen;
}

bool writeListFile(const QString& path, const QString& text, QString* error) {
  const platform::Written written = platform::writeWholeFile(path, toWindows1252(text), platform::IfPresent::Replace);
  // error is set only on failure, and only when a pointer is given.
  if (!written.done() && error) *error = written.reason;
  return written.done();
}

}  // namespace editor
