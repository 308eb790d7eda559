// Little-endian reads from page bytes. Callers check bounds first (see Cursor in the readers).
#pragma once

#include <cstdint>
#include <cstring>

namespace jet {

inline uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t u24(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16); }
inline uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t u64(const uint8_t* p) { return uint64_t(u32(p)) | (uint64_t(u32(p + 4)) << 32); }
inline double f64(const uint8_t* p) {
  double d;
  uint64_t v = u64(p);
  std::memcpy(&d, &v, 8);
  return d;
}
inline float f32(const uint8_t* p) {
  float f;
  uint32_t v = u32(p);
  std::memcpy(&f, &v, 4);
  return f;
}

}  // namespace jet
