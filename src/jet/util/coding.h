// Fixed-width numbers in page bytes, each read beside its store: little-endian everywhere
// except the row and child pointers of index entries, which are big-endian.
// Reads do not check bounds: callers check first (see Cursor in the readers). Stores check that
// the buffer holds their bytes (std::out_of_range otherwise).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace jet {

inline void checkRoom(std::span<const uint8_t> b, size_t at, size_t n) {
  if (at > b.size() || b.size() - at < n) throw std::out_of_range("store past the end of a buffer");
}

inline uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline void put16(std::span<uint8_t> b, size_t at, uint32_t v) {
  checkRoom(b, at, 2);
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline uint32_t u24(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16); }
inline void put24(std::span<uint8_t> b, size_t at, uint32_t v) {
  checkRoom(b, at, 3);
  for (int i = 0; i < 3; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void put32(std::span<uint8_t> b, size_t at, uint32_t v) {
  checkRoom(b, at, 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint64_t u64(const uint8_t* p) { return uint64_t(u32(p)) | (uint64_t(u32(p + 4)) << 32); }

inline double f64(const uint8_t* p) {
  double d;
  uint64_t v = u64(p);
  std::memcpy(&d, &v, 8);
  return d;
}
inline void putF64(std::span<uint8_t> b, size_t at, double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  checkRoom(b, at, 8);
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline float f32(const uint8_t* p) {
  float f;
  uint32_t v = u32(p);
  std::memcpy(&f, &v, 4);
  return f;
}

inline void put8(std::span<uint8_t> b, size_t at, uint32_t v) {
  checkRoom(b, at, 1);
  b[at] = static_cast<uint8_t>(v);
}

// Big-endian: the row and child pointers of index entries.
inline uint32_t u24BE(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }
inline void append24BE(std::string& s, uint32_t v) {
  for (int i = 2; i >= 0; --i) s.push_back(static_cast<char>(v >> (8 * i)));
}
inline uint32_t u32BE(const uint8_t* p) { return (uint32_t(p[0]) << 24) | u24BE(p + 1); }
inline void append32BE(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>(v >> (8 * i)));
}

// Appending writer for variable-length structures.
class ByteAppender {
 public:
  explicit ByteAppender(std::vector<uint8_t>& out) : out_(out) {}
  void u8(uint32_t v) { out_.push_back(static_cast<uint8_t>(v)); }
  void u16(uint32_t v) { u8(v); u8(v >> 8); }
  void u32(uint32_t v) { u16(v); u16(v >> 16); }
  void bytes(const std::vector<uint8_t>& b) { out_.insert(out_.end(), b.begin(), b.end()); }
  void zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  size_t size() const { return out_.size(); }

 private:
  std::vector<uint8_t>& out_;
};

}  // namespace jet
