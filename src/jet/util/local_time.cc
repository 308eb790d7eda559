/*
 * Gives the current local time as an Access date: the day number plus the elapsed seconds over
 * 86400, so 06:00 adds 0.25.
 */
#include "jet/util/local_time.h"

#include "jet/util/vb_text.h"

namespace jet {

DateTime localNow() {
  const std::tm tm = localTime(std::time(nullptr));
  const int64_t day = daysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday));
  return DateTime{static_cast<double>(day) + (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0};
}

}  // namespace jet
