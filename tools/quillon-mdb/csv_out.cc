/*
 * Turns Jet values into CSV text and streams table rows into an std::ostream. csvText picks a text
 * form for each value kind through Visitor, and appendCsvField adds quotes only when the text
 * needs them. CsvWriter builds the header and every row in one string buffer, writes it out once
 * it reaches 64 KiB, and writes the remainder when it is destroyed. writeCsv wraps one writer
 * around a vector of rows, so its last bytes reach the stream only when that writer goes out of
 * scope.
 */
#include "csv_out.h"

#include "jet/util/vb_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Gives the shortest text that reads back to the same float or double, from std::to_chars in its
// plain form, which does not depend on the locale. NaN and the infinities are written as words
// rather than to_chars's lowercase nan and inf.
template <class T>
std::string shortest(T v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// ±digits / 10^scale written exactly, without trailing zeros after the point.
std::string exact(bool negative, jet::UInt128 mantissa, unsigned scale) {
  // Digits are built least significant first. The point is then placed scale digits from the
  // right, with zeros padded in front so at least one digit stays before it. Mantissa 12345 with
  // scale 4 gives "1.2345"; mantissa 5 gives "00005" and then "0.0005"; mantissa 10000 gives
  // "1.0000", which is trimmed to "1".
  std::string digits;
  do {
    digits.insert(digits.begin(), char('0' + unsigned(mantissa % 10)));
    mantissa /= 10;
  } while (mantissa != 0);
  if (scale > 0) {
    if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
    digits.insert(digits.size() - scale, 1, '.');
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  // A zero mantissa always ends as "0", so a negative zero is written without a sign.
  if (negative && digits != "0") digits.insert(0, 1, '-');
  return digits;
}

// Days since 1899-12-30 (fraction = time of day; for days before, the fraction still counts
// forward from midnight) to YYYY-MM-DD HH:MM:SS, to the nearest second.
std::string dateText(double days) {
  // NaN, infinities and values beyond three million days stay in number form, so the cast to long
  // long and the civil conversion only ever see a bounded day count.
  if (!std::isfinite(days) || std::fabs(days) > 3e6) return shortest(days);
  double whole = std::trunc(days);
  long long seconds = std::llround(std::fabs(days - whole) * 86400.0);
  long long day = (long long)whole;
  // Rounding can reach a full day. For 2.9999999, llround(86399.99) gives 86400, which becomes
  // second 0 of the next day away from zero: day 3, or day -3 for -2.9999999.
  if (seconds >= 86400) {
    seconds -= 86400;
    day += days < 0 ? -1 : 1;
  }
  const jet::CivilDate civil = jet::civilFromDays(day);
  const long long y = civil.year, m = civil.month, d = civil.day;
  // Years outside 0..9999 take the snprintf path, because the hand-written one has room for only
  // four year digits.
  if (y < 0 || y > 9999) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", y, m, d, seconds / 3600,
                  (seconds / 60) % 60, seconds % 60);
    return buf;
  }
  // Written by hand: this runs once per date of every exported row.
  char buf[19];
  // Writes v, which must be 0..99, as two digits at buf[at]. The year goes in as two halves, so
  // 2025 is written as 20 and then 25.
  auto two = [&](int at, long long v) {
    buf[at] = char('0' + v / 10);
    buf[at + 1] = char('0' + v % 10);
  };
  two(0, y / 100);
  two(2, y % 100);
  buf[4] = '-';
  two(5, m);
  buf[7] = '-';
  two(8, d);
  buf[10] = ' ';
  two(11, seconds / 3600);
  buf[13] = ':';
  two(14, (seconds / 60) % 60);
  buf[16] = ':';
  two(17, seconds % 60);
  return std::string(buf, 19);
}

// Has one overload per alternative of jet::Value, for std::visit in csvText. Null (monostate)
// becomes the empty string.
struct Visitor {
  std::string operator()(std::monostate) const { return {}; }
  std::string operator()(bool b) const { return b ? "1" : "0"; }
  std::string operator()(int64_t v) const { return std::to_string(v); }
  std::string operator()(const jet::Currency& c) const {
    // Negating scaled + 1 and then adding 1 keeps the most negative int64 in range. The amount has
    // four decimals, so scaled -15000 is written "-1.5".
    jet::UInt128 m = c.scaled < 0 ? jet::UInt128(-(c.scaled + 1)) + 1 : jet::UInt128(c.scaled);
    return exact(c.scaled < 0, m, 4);
  }
  std::string operator()(float f) const { return shortest(f); }
  std::string operator()(double d) const { return shortest(d); }
  std::string operator()(const jet::DateTime& d) const { return dateText(d.days); }
  std::string operator()(const std::string& s) const { return s; }
  std::string operator()(const jet::Bytes& b) const {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "0x";
    out.reserve(2 + 2 * b.size());
    for (uint8_t c : b) {
      out += hex[c >> 4];
      out += hex[c & 15];
    }
    return out;
  }
  std::string operator()(const jet::Guid& g) const {
    const auto& b = g.bytes;
    char buf[40];
    // The first three groups print their bytes in reverse order and the last eight bytes print in
    // stored order. This is the usual text layout of a GUID whose first three fields are kept
    // least significant byte first.
    std::snprintf(buf, sizeof buf, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return buf;
  }
  std::string operator()(const jet::Decimal& d) const { return exact(d.negative, d.mantissa, d.scale); }
  // YYYY-MM-DD HH:MM:SS.fffffff: all the 100 ns units an extended date keeps.
  std::string operator()(const jet::ExtendedDate& d) const {
    const jet::CivilDate c = jet::civilFromDays(d.days - 693593);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld.%07u", (long long)c.year, c.month, c.day,
                  (long long)(d.seconds / 3600), (long long)(d.seconds / 60 % 60), (long long)(d.seconds % 60),
                  unsigned(d.ticks));
    return buf;
  }
};

}  // namespace

std::string csvText(const jet::Value& v) { return std::visit(Visitor{}, v); }

void appendCsvField(std::string& out, const std::string& text) {
  // Quoting is triggered only by a comma, a quote, CR or LF. For example, a"b becomes "a""b",
  // while leading or trailing blanks are left unquoted.
  bool quote = false;
  for (char c : text)
    if (c == ',' || c == '"' || c == '\n' || c == '\r') {
      quote = true;
      break;
    }
  if (!quote) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

CsvWriter::CsvWriter(std::ostream& out, const jet::TableDef& table) : out_(out) {
  for (size_t i = 0; i < table.columns.size(); ++i) {
    if (i) buffer_ += ',';
    appendCsvField(buffer_, table.columns[i].name);
  }
  buffer_ += '\n';
}

CsvWriter::~CsvWriter() { out_.write(buffer_.data(), std::streamsize(buffer_.size())); }

// Strings go through the quoting check. Integers are formatted straight into the buffer, since
// digits and a minus sign never need quotes. Null leaves the field empty, and every other kind
// goes through csvText and then the quoting check.
void CsvWriter::row(const jet::Row& row) {
  for (size_t i = 0; i < row.size(); ++i) {
    if (i) buffer_ += ',';
    const jet::Value& v = row[i];
    if (const auto* s = std::get_if<std::string>(&v)) {
      appendCsvField(buffer_, *s);
    } else if (const auto* n = std::get_if<int64_t>(&v)) {
      char buf[24];
      buffer_.append(buf, std::to_chars(buf, buf + sizeof buf, *n).ptr);
    } else if (!jet::isNull(v)) {
      appendCsvField(buffer_, csvText(v));
    }
  }
  buffer_ += '\n';
  flushIfFull();
}

// Writes only once the buffer holds at least 65536 bytes, so the stream receives large blocks
// rather than one line at a time.
void CsvWriter::flushIfFull() {
  if (buffer_.size() < (1 << 16)) return;
  out_.write(buffer_.data(), std::streamsize(buffer_.size()));
  buffer_.clear();
}

// The destructor of w, at the end of this scope, writes whatever is left in the buffer.
void writeCsv(std::ostream& out, const jet::TableDef& table, const std::vector<jet::Row>& rows) {
  CsvWriter w(out, table);
  for (const jet::Row& r : rows) w.row(r);
}
