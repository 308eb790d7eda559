// Errors for damaged bases: every one names the base and, where known, the table and page.
#pragma once

#include <cstdint>
#include <string>

#include "jet/util/error.h"

namespace jet {

// Error 3049 "the base is damaged", with what was wrong.
[[noreturn]] void throwDamaged(const std::string& base, uint32_t page, const std::string& what,
                               const std::string& table = {});

// Checks that [offset, offset + length) lies within `size` bytes; throws 3049 otherwise.
inline void checkRange(uint64_t offset, uint64_t length, uint64_t size, const std::string& base,
                       uint32_t page, const char* what, const std::string& table = {}) {
  if (offset > size || length > size - offset) throwDamaged(base, page, what, table);
}

}  // namespace jet
