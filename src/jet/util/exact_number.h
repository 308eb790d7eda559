// Decimal numbers kept exact, so that Currency and Decimal values compare with typed text
// without the rounding of a double.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "jet/util/value.h"

namespace jet {

// ±digits × 10^exponent; digits carry no leading or trailing zeros, and zero has none.
struct ExactNumber {
  bool negative = false;
  std::string digits;
  int64_t exponent = 0;
};

// Optional sign, digits with one decimal comma or point, optional exponent; blanks around are
// ignored (see parseVbNumber).
std::optional<ExactNumber> parseExactNumber(std::string_view text);
ExactNumber exactOf(const Currency& c);
ExactNumber exactOf(const Decimal& d);
// <0, 0, >0
int compareExact(const ExactNumber& a, const ExactNumber& b);

}  // namespace jet
