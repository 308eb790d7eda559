/*
 * Uses the reentrant localtime_r, which fills a local struct.
 */
#include "jet/util/local_time.h"

namespace jet {

std::tm localTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace jet
