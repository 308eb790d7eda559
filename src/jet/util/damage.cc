/*
 * Builds the French 3049 message naming the base, then the table when one is given, then the page,
 * and throws it with the same three as context.
 */
#include "jet/util/damage.h"

namespace jet {

void throwDamaged(const std::string& base, uint32_t page, const std::string& what,
                  const std::string& table) {
  std::string msg = "La base « " + base + " » est endommagée";
  if (!table.empty()) msg += " (table « " + table + " »";
  msg += table.empty() ? " (page " : ", page ";
  msg += std::to_string(page) + ") : " + what + ".";
  throw Error(kCorrupt, msg, ErrorContext{base, table, page});
}

}  // namespace jet
