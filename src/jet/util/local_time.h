// The local time, the same way on every system.
#pragma once

#include <ctime>

#include "jet/util/value.h"

namespace jet {

// The broken-down local time of `t`; safe from any thread.
std::tm localTime(std::time_t t);
// Now, in local time, as Access records dates and times: days from 1899-12-30.
DateTime localNow();

}  // namespace jet
