/*
 * Turns engine values into the text VB writes under French conventions (decimal comma,
 * day/month/year dates, Vrai and Faux), and parses such text back into dates, numbers, currency,
 * decimals, booleans and GUIDs. Dates are day numbers counted from 30/12/1899, converted to and
 * from civil dates through proleptic Gregorian arithmetic that counts from 01/01/1970 and is
 * shifted by kEpochShift. Numbers for Currency and Decimal arrive from parseExactNumber as decimal
 * digits with an exponent and are rounded half to even into a 128-bit mantissa at a fixed scale.
 * Every function is stateless, and none depends on the C locale.
 */
#include "jet/util/vb_text.h"

#include "jet/util/exact_number.h"
#include "jet/util/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace jet {

namespace {

// Day numbers count from 30/12/1899; the civil-date arithmetic below counts from 01/01/1970.
constexpr int64_t kEpochShift = 25569;
// VB's dates run from 01/01/100 to 31/12/9999.
constexpr double kFirstDay = -657434.0;
// vbDateText accepts values below kLastDay + 1, so any time on the last day still prints as a
// date.
constexpr double kLastDay = 2958465.0;

// Proleptic Gregorian calendar, after H. Hinnant's public-domain "chrono-compatible low-level
// date algorithms".
int64_t civilToUnixDays(int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the year before, so each counted year starts on 1
  // March and the leap day falls at its end.
  y -= m <= 2;
  // era is the 400-year cycle, rounded down for negative years: subtracting 399 turns the
  // truncating division into a floor.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // doy is the day within the March-based year: 1 March gives (0 + 2) / 5 + 0 = 0, and 1 January
  // (m + 9 = 10) gives 1532 / 5 = 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Each era holds 146097 days, and 719468 shifts the count from 0000-03-01 to 1970-01-01. Traced
  // for 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 135080, and 4 × 146097 + 135080 −
  // 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
  int64_t year;
  unsigned month, day;
};

Civil unixDaysToCivil(int64_t z) {
  z += 719468;
  // The same floor trick as in civilToUnixDays, for negative day counts.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The year of the era, with the leap days of 4-, 100- and 400-year cycles taken out before
  // dividing by 365.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // A month of 1 or 2 belongs to the civil year after the March-based one, hence the added year.
  return {static_cast<int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(int y, unsigned m) {
  static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// VB writes non-finite values the way the C runtime of its day did.
std::string nonFiniteText(double v) {
  // NaN prints as "-1,#IND"; an infinity prints with its sign.
  if (std::isnan(v)) return "-1,#IND";
  return v < 0 ? "-1,#INF" : "1,#INF";
}

// VB's Str/CStr: %G with 7 (Single) or 15 (Double) significant digits, then the French
// decimal comma. std::to_chars is used rather than printf because the program runs under the
// user's C locale, whose decimal point is not ours to rely on.
template <typename F>
std::string floatText(F v, int digits) {
  if (!std::isfinite(v)) return nonFiniteText(static_cast<double>(v));
  if (v == 0) return "0";  // also -0, which VB writes as 0
  char buf[64];
  // General format with `digits` significant digits picks fixed or exponent notation and drops
  // trailing zeros, as %G does: 1.5 gives "1.5", which becomes "1,5", and 1e20 with 15 digits
  // gives "1e+20", which becomes "1E+20".
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  std::string s(buf, r.ptr);
  for (char& c : s) {
    if (c == '.') c = ',';
    if (c == 'e') c = 'E';
  }
  return s;
}

// Decimal digits of a 128-bit value, built from the lowest digit up by inserting at the front.
std::string u128Digits(UInt128 v) {
  if (v == 0) return "0";
  std::string s;
  while (v != 0) {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return s;
}

// digits (no sign) with `scale` of them after the comma, trailing fraction zeros dropped.
std::string scaledText(bool negative, UInt128 mantissa, unsigned scale) {
  std::string digits = u128Digits(mantissa);
  // Pads with zeros so there is at least one integer digit: mantissa 5 at scale 4 becomes "00005",
  // so the text is "0,0005".
  if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
  std::string intPart = digits.substr(0, digits.size() - scale);
  std::string frac = digits.substr(digits.size() - scale);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  // A zero mantissa never takes a minus sign. Example: −12345 at scale 4 gives "-1,2345", and
  // 10000 at scale 4 gives "1" once the zero fraction is dropped.
  std::string s = (negative && mantissa != 0) ? "-" : "";
  s += intPart;
  if (!frac.empty()) s += "," + frac;
  return s;
}

std::string guidText(const Guid& g) {
  const auto& b = g.bytes;
  char buf[40];
  // The first three groups are stored little-endian, so their bytes are printed in reverse. The
  // last two groups print in stored order, 38 characters in braces, which fit buf with the
  // terminator. parseGuidText reverses the same mapping.
  std::snprintf(buf, sizeof buf,
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[3],
                b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
                b[14], b[15]);
  return buf;
}

// Reads the bytes as UCS-2LE text in UTF-8: a surrogate pair is joined, and a lone surrogate
// becomes U+FFFD.
std::string bytesText(const Bytes& bytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  size_t i = 0;
  while (i < bytes.size()) {
    char32_t u = bytes[i];
    // A final odd byte stands alone as a unit with a zero high byte.
    if (i + 1 < bytes.size()) u |= static_cast<char32_t>(bytes[i + 1]) << 8;
    i += 2;
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < bytes.size()) {
      const char32_t low = bytes[i] | (static_cast<char32_t>(bytes[i + 1]) << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (u >= 0xD800 && u < 0xE000) u = 0xFFFD;
    appendUtf8(out, u);
  }
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A run of 1 to maxLen digits at s[pos]; advances pos.
std::optional<int> readNumber(std::string_view s, size_t& pos, size_t maxLen, size_t* len = nullptr) {
  size_t start = pos;
  int v = 0;
  while (pos < s.size() && isDigit(s[pos]) && pos - start < maxLen) v = v * 10 + (s[pos++] - '0');
  // Fails when no digit was read, or when a digit still follows after maxLen digits, so "123" with
  // maxLen 2 is refused rather than split. With maxLen at most 4 the value always fits an int.
  if (pos == start || (pos < s.size() && isDigit(s[pos]))) return std::nullopt;
  if (len) *len = pos - start;
  return v;
}

// "h:n" or "h:n:s" from pos to the end; seconds of the day.
std::optional<int> parseTime(std::string_view s, size_t pos) {
  // The hour may have one or two digits. Example: "8:05" gives 8 × 3600 + 5 × 60 = 29100.
  auto h = readNumber(s, pos, 2);
  if (!h || pos >= s.size() || s[pos] != ':') return std::nullopt;
  ++pos;
  auto n = readNumber(s, pos, 2);
  if (!n) return std::nullopt;
  int sec = 0;
  if (pos < s.size() && s[pos] == ':') {
    ++pos;
    auto sv = readNumber(s, pos, 2);
    if (!sv) return std::nullopt;
    sec = *sv;
  }
  // The time must reach the end of the text, with hours 0–23 and minutes and seconds 0–59.
  if (pos != s.size() || *h > 23 || *n > 59 || sec > 59) return std::nullopt;
  return *h * 3600 + *n * 60 + sec;
}

// round(|n| × 10^scale), half to even; nullopt when it needs more than 38 digits.
std::optional<UInt128> roundToScale(const ExactNumber& n, int scale) {
  // No digits means the number is zero.
  if (n.digits.empty()) return 0;
  const int64_t shift = n.exponent + scale;  // digits × 10^shift
  std::string keep = n.digits, dropped;
  if (shift >= 0) {
    // 38 decimal digits always fit in 128 bits, and so does 38 nines plus one after rounding.
    if (static_cast<int64_t>(keep.size()) + shift > 38) return std::nullopt;
    keep.append(static_cast<size_t>(shift), '0');
  } else {
    const int64_t cut = static_cast<int64_t>(keep.size()) + shift;
    if (cut <= 0) {
      // Every digit lies below the unit, so zeros go before them to make dropped[0] the tenths
      // digit. Example: digits "5" with shift −2 is 0.05 units, dropped becomes "05", and nothing
      // is rounded. The padding is capped at 2 so a tiny exponent builds no long string.
      dropped = std::string(static_cast<size_t>(std::min<int64_t>(-cut, 2)), '0') + keep;
      keep.clear();
    } else {
      dropped = keep.substr(static_cast<size_t>(cut));
      keep.resize(static_cast<size_t>(cut));
    }
    if (keep.size() > 38) return std::nullopt;
  }
  UInt128 v = 0;
  for (char c : keep) v = v * 10 + static_cast<unsigned>(c - '0');
  if (!dropped.empty()) {
    // Example: digits "12345", exponent −3, scale 2 gives shift −1, keep "1234" and dropped "5".
    bool up = dropped[0] > '5';
    if (dropped[0] == '5') {
      const bool restZero = dropped.find_first_not_of('0', 1) == std::string::npos;
      // On an exact half, round up only if a later dropped digit is nonzero or v is odd. In the
      // example v = 1234 is even, so 12,345 becomes 1234, that is 12,34.
      up = !restZero || (v % 2 == 1);
    }
    if (up) ++v;
  }
  return v;
}

// 10^n; it fits for n up to 38, the largest precision parseVbDecimal lets through.
UInt128 pow10u128(unsigned n) {
  UInt128 v = 1;
  while (n-- > 0) v *= 10;
  return v;
}

}  // namespace

// VB's blanks here: space, tab, CR and LF.
static bool isVbBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimVbBlanks(std::string_view s) {
  // U+00A0 (no-break space, C2 A0 in UTF-8) is what a French system puts between groups; a
  // value copied from a document may carry one at either end.
  for (;;) {
    // Each pass strips one ASCII blank or one C2 A0 pair, so a mixed run of both is removed.
    if (!s.empty() && isVbBlank(s.front())) {
      s.remove_prefix(1);
    } else if (s.size() >= 2 && s[0] == '\xC2' && s[1] == '\xA0') {
      s.remove_prefix(2);
    } else {
      break;
    }
  }
  for (;;) {
    if (!s.empty() && isVbBlank(s.back())) {
      s.remove_suffix(1);
    } else if (s.size() >= 2 && s[s.size() - 2] == '\xC2' && s.back() == '\xA0') {
      s.remove_suffix(2);
    } else {
      break;
    }
  }
  return s;
}

// Day numbers count from 30/12/1899: that day gives 0, and 01/01/1970 gives 25569.
int64_t daysFromCivil(int year, unsigned month, unsigned day) {
  return civilToUnixDays(year, month, day) + kEpochShift;
}

// The inverse of daysFromCivil: 1 gives 31/12/1899.
CivilDate civilFromDays(int64_t dayNumber) {
  const Civil c = unixDaysToCivil(dayNumber - kEpochShift);
  return {c.year, c.month, c.day};
}

std::optional<Guid> parseGuidText(std::string_view text) {
  std::string_view s = trimVbBlanks(text);
  // Strips a "{guid " or "{GUID " wrapper and its closing brace, leaving the inner text, which may
  // itself be braced.
  if (s.size() > 7 && (s.substr(0, 6) == "{guid " || s.substr(0, 6) == "{GUID ") && s.back() == '}')
    s = s.substr(6, s.size() - 7);
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  if (s.size() != 36) return std::nullopt;
  auto hexDigit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  uint8_t raw[16];
  size_t n = 0;
  // Hyphens must sit at offsets 8, 13, 18 and 23; every other position starts a hex pair. The
  // groups have even lengths, so a pair never straddles a hyphen, and 32 hex digits make 16 bytes.
  for (size_t i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (s[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    raw[n++] = static_cast<uint8_t>(hi * 16 + lo);
    i += 2;
  }
  Guid g;
  // Puts the first three groups back into their little-endian stored order, the reverse of
  // guidText, so text read back gives the same bytes.
  static constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  for (size_t i = 0; i < 16; ++i) g.bytes[i] = raw[kOrder[i]];
  return g;
}

std::string vbDateText(DateTime d) {
  const double v = d.days;
  // A non-finite value, or one outside VB's date range, prints as a plain number.
  if (!std::isfinite(v) || v < kFirstDay || v >= kLastDay + 1) return floatText(v, 15);
  const double whole = std::trunc(v);
  int64_t day = static_cast<int64_t>(whole);
  // The fraction is the time of day whatever the sign: -1,25 is 29/12/1899 06:00.
  int64_t seconds = std::llround(std::fabs(v - whole) * 86400.0);
  // Rounding can reach a full day: 0.9999999 gives 86400 seconds, which becomes 00:00:00 of day 1.
  if (seconds >= 86400) {
    seconds = 0;
    ++day;
  }
  char buf[32];
  const auto time = [&] {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return std::string(buf);
  };
  // Day 0 (30/12/1899) prints as its time alone, even 00:00:00.
  if (day == 0) return time();
  const CivilDate c = civilFromDays(day);
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d", c.day, c.month, static_cast<int>(c.year));
  std::string s = buf;
  // Midnight prints as the date alone. Example: 1.5 gives "31/12/1899 12:00:00".
  if (seconds != 0) s += " " + time();
  return s;
}

namespace {
// Days from 0001-01-01 to Jet's day 0, 1899-12-30.
constexpr int64_t kExtendedDayZero = 693593;
}  // namespace

// Example: days 693594 with 43200 seconds is day 1 plus half a day, 1.5. Before day 0 the time is
// subtracted, as parseVbDate does.
double extendedDateDays(const ExtendedDate& d) {
  const double time = (double(d.seconds) + double(d.ticks) / 1e7) / 86400.0;
  const int64_t day = d.days - kExtendedDayZero;
  // Before day 0, Jet counts the whole days backwards and the time forwards.
  return day >= 0 ? double(day) + time : double(day) - time;
}

// The date always prints, even for day 0. The time prints when seconds or ticks are nonzero, and
// ticks print as seven digits after a comma: 5 ticks gives ",0000005".
std::string vbExtendedDateText(const ExtendedDate& d) {
  const CivilDate c = civilFromDays(d.days - kExtendedDayZero);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d", c.day, c.month, static_cast<int>(c.year));
  std::string s = buf;
  if (d.seconds == 0 && d.ticks == 0) return s;
  std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", static_cast<int>(d.seconds / 3600),
                static_cast<int>(d.seconds / 60 % 60), static_cast<int>(d.seconds % 60));
  s += buf;
  if (d.ticks != 0) {
    std::snprintf(buf, sizeof buf, ",%07u", static_cast<unsigned>(d.ticks));
    s += buf;
  }
  return s;
}

std::string vbText(const Value& v) {
  struct Visitor {
    // Null prints as empty text.
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(bool b) const { return b ? "Vrai" : "Faux"; }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(const Currency& c) const {
      const bool negative = c.scaled < 0;
      // The magnitude of INT64_MIN does not fit an int64, hence the unsigned negation.
      const uint64_t mag = negative ? 0 - static_cast<uint64_t>(c.scaled) : static_cast<uint64_t>(c.scaled);
      return scaledText(negative, mag, 4);
    }
    std::string operator()(float f) const { return floatText(f, 7); }
    std::string operator()(double d) const { return floatText(d, 15); }
    std::string operator()(const DateTime& d) const { return vbDateText(d); }
    std::string operator()(const std::string& s) const { return s; }
    // Binary and OLE bytes are shown as UCS-2LE text.
    std::string operator()(const Bytes& b) const { return bytesText(b); }
    std::string operator()(const Guid& g) const { return guidText(g); }
    std::string operator()(const Decimal& d) const {
      return scaledText(d.negative, d.mantissa, d.scale);
    }
    std::string operator()(const ExtendedDate& d) const { return vbExtendedDateText(d); }
  };
  return std::visit(Visitor{}, v);
}

std::optional<DateTime> parseVbDate(std::string_view text) {
  const std::string_view s = trimVbBlanks(text);
  if (s.empty()) return std::nullopt;

  // A time alone.
  if (s.find_first_of("/-.") == std::string_view::npos) {
    auto t = parseTime(s, 0);
    if (!t) return std::nullopt;
    return DateTime{*t / 86400.0};
  }

  size_t pos = 0, len1 = 0, len3 = 0;
  // The length of the first number decides the order, so it is recorded.
  auto a = readNumber(s, pos, 4, &len1);
  if (!a || pos >= s.size()) return std::nullopt;
  const char sep = s[pos];
  if (sep != '/' && sep != '-' && sep != '.') return std::nullopt;
  ++pos;
  auto b = readNumber(s, pos, 2);
  if (!b || pos >= s.size() || (s[pos] != '/' && s[pos] != '-' && s[pos] != '.')) return std::nullopt;
  ++pos;
  auto c = readNumber(s, pos, 4, &len3);
  if (!c) return std::nullopt;

  int year, month, day;
  // A first part of 3 or 4 digits means year/month/day, and then the day may have only 1 or 2
  // digits. Otherwise the order is day/month/year.
  if (len1 == 4 || len1 == 3) {  // y/m/d
    if (len3 > 2) return std::nullopt;
    year = *a, month = *b, day = *c;
  } else {
    if (len1 > 2) return std::nullopt;
    day = *a, month = *b, year = *c;
    // A 1- or 2-digit year below 30 is read as 20xx and anything else as 19xx: "29" gives 2029 and
    // "30" gives 1930. A 4-digit "0005" keeps year 5 and is refused below.
    if (len3 <= 2) year += year < 30 ? 2000 : 1900;
  }
  // Years 100 to 9999; February 29 is accepted only in leap years.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      static_cast<unsigned>(day) > daysInMonth(year, static_cast<unsigned>(month)))
    return std::nullopt;

  int seconds = 0;
  // A time may follow the date after at least one blank: "31/12/1899 12:00" gives 1.5.
  if (pos < s.size()) {
    if (!isVbBlank(s[pos])) return std::nullopt;
    while (pos < s.size() && isVbBlank(s[pos])) ++pos;
    auto t = parseTime(s, pos);
    if (!t) return std::nullopt;
    seconds = *t;
  }
  const int64_t dayNumber = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const double frac = seconds / 86400.0;
  // Before 30/12/1899 the time still counts forward from midnight, so it is subtracted from
  // the negative day number.
  return DateTime{dayNumber < 0 ? static_cast<double>(dayNumber) - frac
                                : static_cast<double>(dayNumber) + frac};
}

std::optional<double> parseVbNumber(std::string_view text) {
  // parseExactNumber gives the sign, the decimal digits and the power of ten they are scaled by.
  auto n = parseExactNumber(text);
  if (!n) return std::nullopt;
  if (n->digits.empty()) return 0.0;
  // An exponent outside these bounds is refused without converting.
  if (n->exponent > 400 || n->exponent < -800) return std::nullopt;
  // The digits are rebuilt as "digitsEexponent", parsed without regard to locale: "12345" with
  // exponent −2 becomes "12345e-2", which is 123.45.
  std::string c = n->digits + "e" + std::to_string(n->exponent);
  double v = 0;
  auto r = std::from_chars(c.data(), c.data() + c.size(), v);
  // A partial parse, an out-of-range error or an infinite result is refused.
  if (r.ec != std::errc() || r.ptr != c.data() + c.size() || !std::isfinite(v)) return std::nullopt;
  return n->negative ? -v : v;
}

std::optional<Currency> parseVbCurrency(std::string_view text) {
  auto n = parseExactNumber(text);
  if (!n) return std::nullopt;
  // Rounded half to even to four decimals: 12,34567 gives magnitude 123457.
  auto mag = roundToScale(*n, 4);
  if (!mag) return std::nullopt;
  constexpr UInt128 kMax = static_cast<UInt128>(std::numeric_limits<int64_t>::max());
  // Only a negative value may reach 2^63, which is INT64_MIN.
  if (*mag > kMax + (n->negative ? 1 : 0)) return std::nullopt;
  const int64_t scaled = n->negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(*mag))
                                     : static_cast<int64_t>(*mag);
  return Currency{scaled};
}

std::optional<Decimal> parseVbDecimal(std::string_view text, uint8_t precision, uint8_t scale) {
  // The precision must be 1 to 38, and the scale may not exceed it.
  if (precision == 0 || precision > 38 || scale > precision) return std::nullopt;
  auto n = parseExactNumber(text);
  if (!n) return std::nullopt;
  auto mag = roundToScale(*n, scale);
  // The mantissa must have at most `precision` digits. Example: precision 5, scale 2, "999,995"
  // ties and rounds 99999 (odd) up to 100000, which is refused.
  if (!mag || *mag >= pow10u128(precision)) return std::nullopt;
  Decimal d;
  // A value that rounds to zero loses its minus sign.
  d.negative = n->negative && *mag != 0;
  d.precision = precision;
  d.scale = scale;
  d.mantissa = *mag;
  return d;
}

std::optional<bool> parseVbBoolean(std::string_view text) {
  const std::string_view s = trimVbBlanks(text);
  std::string lower;
  // Lowers ASCII letters only.
  for (char c : s) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower == "vrai" || lower == "true" || lower == "oui" || lower == "yes") return true;
  if (lower == "faux" || lower == "false" || lower == "non" || lower == "no") return false;
  // Otherwise any number counts, with nonzero meaning true: "-1" gives true and "0" gives false.
  if (auto n = parseVbNumber(s)) return *n != 0;
  return std::nullopt;
}

}  // namespace jet
