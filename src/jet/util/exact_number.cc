/*
 * Turns typed text, Currency and Decimal into one exact form, digits and a power of ten, then
 * orders two such forms by sign, magnitude and digits.
 */
#include "jet/util/exact_number.h"

#include <algorithm>

#include "jet/util/vb_text.h"

namespace jet {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Trailing zeros move into the exponent, so that equal numbers have equal forms.
ExactNumber normalised(ExactNumber n) {
  // Strips leading zeros; an all-zero string becomes empty, the form of zero, which also drops the
  // sign.
  size_t lead = n.digits.find_first_not_of('0');
  n.digits.erase(0, lead == std::string::npos ? n.digits.size() : lead);
  while (!n.digits.empty() && n.digits.back() == '0') {
    n.digits.pop_back();
    ++n.exponent;
  }
  if (n.digits.empty()) {
    n.negative = false;
    n.exponent = 0;
  }
  return n;
}

// Zero gives an empty string, which is already the normalised form of zero.
std::string digitsOf(UInt128 v) {
  std::string s;
  while (v != 0) {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return s;
}

}  // namespace

// E.g. "0,50": the leading zero is skipped, the two fraction digits give "50" with exponent -2,
// and normalising gives "5" with exponent -1.
std::optional<ExactNumber> parseExactNumber(std::string_view text) {
  const std::string_view s = trimVbBlanks(text);
  ExactNumber n;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) n.negative = s[i++] == '-';
  bool anyDigit = false, seenSeparator = false;
  int64_t fracDigits = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (isDigit(c)) {
      anyDigit = true;
      if (seenSeparator) ++fracDigits;
      // A leading zero adds no digit; after the comma it still counts in the scale.
      if (!(n.digits.empty() && c == '0')) n.digits += c;
    } else if ((c == ',' || c == '.') && !seenSeparator) {
      seenSeparator = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;
  int64_t exp = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    const size_t start = i;
    while (i < s.size() && isDigit(s[i])) {
      // Exponent digits stop adding once the value reaches a million, which avoids overflow.
      if (exp < 1000000) exp = exp * 10 + (s[i] - '0');  // beyond that, any size means "huge"
      ++i;
    }
    if (i == start) return std::nullopt;
    if (expNegative) exp = -exp;
  }
  // Any character left after the number rejects the whole text.
  if (i != s.size()) return std::nullopt;
  n.exponent = exp - fracDigits;
  return normalised(std::move(n));
}

ExactNumber exactOf(const Currency& c) {
  ExactNumber n;
  n.negative = c.scaled < 0;
  // Negating in unsigned arithmetic also covers the most negative scaled value.
  const unsigned long long mag =
      n.negative ? 0 - static_cast<unsigned long long>(c.scaled) : static_cast<unsigned long long>(c.scaled);
  n.digits = digitsOf(mag);
  // Currency holds four decimal places; e.g. scaled 12500 gives "125" with exponent -2, that is
  // 1.25.
  n.exponent = -4;
  return normalised(std::move(n));
}

ExactNumber exactOf(const Decimal& d) {
  ExactNumber n;
  n.negative = d.negative;
  n.digits = digitsOf(d.mantissa);
  n.exponent = -static_cast<int64_t>(d.scale);
  return normalised(std::move(n));
}

int compareExact(const ExactNumber& a, const ExactNumber& b) {
  const bool aZero = a.digits.empty(), bZero = b.digits.empty();
  if (aZero && bZero) return 0;
  const int aSign = aZero ? 0 : a.negative ? -1 : 1;
  const int bSign = bZero ? 0 : b.negative ? -1 : 1;
  if (aSign != bSign) return aSign < bSign ? -1 : 1;
  // Same sign, both non-zero: compare magnitudes, then flip for negatives.
  const int64_t aTop = static_cast<int64_t>(a.digits.size()) + a.exponent;
  const int64_t bTop = static_cast<int64_t>(b.digits.size()) + b.exponent;
  int mag = 0;
  if (aTop != bTop) {
    mag = aTop < bTop ? -1 : 1;
  } else {
    const size_t len = std::max(a.digits.size(), b.digits.size());
    for (size_t k = 0; k < len && mag == 0; ++k) {
      // The shorter digit string is padded with zeros when the tops are equal.
      const char ca = k < a.digits.size() ? a.digits[k] : '0';
      const char cb = k < b.digits.size() ? b.digits[k] : '0';
      if (ca != cb) mag = ca < cb ? -1 : 1;
    }
  }
  return aSign < 0 ? -mag : mag;
}

}  // namespace jet
