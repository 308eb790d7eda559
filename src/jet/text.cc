/*
 * Converts Jet text to UTF-8 from code points, from UCS-2LE (plain or in the compressed form
 * marked FF FE), and from Windows code-page bytes through iconv, and case-folds UTF-8.
 * CodePageDecoder opens one iconv descriptor per instance. For single-byte code pages it asks that
 * descriptor once for each high byte, so decoding becomes a table lookup. Double-byte pages go
 * through iconv on each call. Without a converter, bytes from 0x80 up become U+FFFD.
 */
#include "jet/text.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <string>

namespace jet {

// Picks the length from the range of the code point; e.g. U+00E9 gives 0xC0|3 = C3, then 0x80|0x29
// = A9.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

namespace {

// UCS-2LE units to UTF-8; surrogate pairs are joined, a lone surrogate becomes U+FFFD.
void appendUcs2(std::string& out, const uint8_t* p, size_t units) {
  for (size_t i = 0; i < units; ++i) {
    uint32_t u = uint32_t(p[2 * i]) | (uint32_t(p[2 * i + 1]) << 8);
    // A high surrogate joins only if a next unit exists inside the buffer.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
      uint32_t lo = uint32_t(p[2 * i + 2]) | (uint32_t(p[2 * i + 3]) << 8);
      if (lo >= 0xDC00 && lo < 0xE000) {
        // E.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    if (u >= 0xD800 && u < 0xE000) u = 0xFFFD;
    appendUtf8(out, u);
  }
}

}  // namespace

std::string decodeUcs2Text(std::span<const uint8_t> b, bool mayBeCompressed) {
  std::string out;
  // Compressed form: after the FF FE marker, each zero byte switches between one byte per
  // character and two-byte units; e.g. FF FE 41 42 gives "AB".
  if (mayBeCompressed && b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    out.reserve(b.size());
    bool compressed = true;
    size_t start = 2;
    // i reaches b.size() so the last segment is flushed even without a closing zero byte.
    for (size_t i = 2; i <= b.size(); ++i) {
      if (i < b.size() && b[i] != 0) continue;
      if (compressed) {
        for (size_t k = start; k < i; ++k) appendUtf8(out, b[k]);
      } else {
        // An odd trailing byte of the segment is dropped by the division.
        appendUcs2(out, b.data() + start, (i - start) / 2);
      }
      compressed = !compressed;
      start = i + 1;
    }
    return out;
  }
  out.reserve(b.size() / 2);
  appendUcs2(out, b.data(), b.size() / 2);
  return out;
}

struct CodePageDecoder::State {
  iconv_t cd = iconv_t(-1);
  uint16_t codePage = 0;
  // Single-byte code pages: what iconv makes of each byte from 0x80 up, asked once.
  bool singleByte = false;
  std::array<std::string, 128> high;
};

namespace {

// The double-byte Windows code pages, which iconv must see as a stream.
bool isDoubleByte(uint16_t cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950 || cp == 1361; }

void iconvAppend(iconv_t cd, std::span<const uint8_t> bytes, std::string& out) {
  if (cd == iconv_t(-1)) {
    for (uint8_t b : bytes) appendUtf8(out, b < 0x80 ? b : 0xFFFD);
    return;
  }
  // Resets the descriptor's shift state so nothing from an earlier call carries over.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
  size_t inLeft = bytes.size();
  const size_t base = out.size();
  out.resize(base + inLeft * 4 + 4);
  char* dst = out.data() + base;
  size_t outLeft = inLeft * 4 + 4;
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) != size_t(-1)) break;
    if (errno == EILSEQ || errno == EINVAL) {
      // A byte the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D in 1252): Windows
      // reads it as the control character of the same number, which keeps the byte's
      // identity instead of losing it to a "?".
      const unsigned char byte = static_cast<unsigned char>(*in);
      // With no room left, the rest of the input stays unconverted.
      if (outLeft < 2) break;
      *dst++ = char(0xC0 | (byte >> 6));
      *dst++ = char(0x80 | (byte & 0x3F));
      outLeft -= 2;
      ++in;
      --inLeft;
    } else {
      // Other failures stop conversion and keep the output written so far.
      break;
    }
  }
  out.resize(size_t(dst - out.data()));
}

}  // namespace

CodePageDecoder::CodePageDecoder(uint16_t codePage) : state_(std::make_unique<State>()) {
  // Code page 0 is read as 1252.
  state_->codePage = codePage ? codePage : 1252;
  std::string name = "CP" + std::to_string(state_->codePage);
  state_->cd = iconv_open("UTF-8", name.c_str());
  // An unknown code page falls back to 1252. If that also fails, cd stays -1 and iconvAppend emits
  // ASCII or U+FFFD.
  if (state_->cd == iconv_t(-1)) state_->cd = iconv_open("UTF-8", "CP1252");
  state_->singleByte = !isDoubleByte(state_->codePage);
  if (state_->singleByte)
    for (int b = 0x80; b < 0x100; ++b) {
      const uint8_t byte = uint8_t(b);
      // Each high byte is converted alone; with no converter, high[0] becomes EF BF BD (U+FFFD).
      iconvAppend(state_->cd, {&byte, 1}, state_->high[size_t(b - 0x80)]);
    }
}

CodePageDecoder::~CodePageDecoder() {
  if (state_->cd != iconv_t(-1)) iconv_close(state_->cd);
}

std::string CodePageDecoder::decode(std::span<const uint8_t> bytes) {
  std::string out;
  decodeAppend(bytes, out);
  return out;
}

void CodePageDecoder::decodeAppend(std::span<const uint8_t> bytes, std::string& out) {
  // Most text is plain ASCII, which every Windows code page maps to itself.
  size_t ascii = 0;
  while (ascii < bytes.size() && bytes[ascii] < 0x80) ++ascii;
  out.append(reinterpret_cast<const char*>(bytes.data()), ascii);
  if (ascii == bytes.size()) return;
  // Double-byte pages send the whole rest through iconv, since a lead byte and its trail byte must
  // be seen together.
  if (!state_->singleByte) {
    iconvAppend(state_->cd, bytes.subspan(ascii), out);
    return;
  }
  // Reserves two bytes per remaining input byte, enough for any Latin high byte.
  out.reserve(out.size() + 2 * (bytes.size() - ascii));
  for (size_t i = ascii; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if (b < 0x80)
      out += char(b);
    else
      out += state_->high[b - 0x80];
  }
}

// Folds ASCII A–Z and the two-byte Latin-1 capitals led by 0xC3; e.g. É (C3 89) becomes é (C3 A9).
// Other bytes pass unchanged.
std::string foldCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = s[i];
    if (c >= 'A' && c <= 'Z') {
      out += char(c + 32);
    } else if (c == 0xC3 && i + 1 < s.size()) {
      // U+00C0..U+00DE (but not U+00D7 ×) fold to U+00E0..U+00FE.
      unsigned char d = s[i + 1];
      if (d >= 0x80 && d <= 0x9E && d != 0x97) d += 0x20;
      out += char(c);
      out += char(d);
      ++i;
    } else {
      out += char(c);
    }
  }
  return out;
}

}  // namespace jet
