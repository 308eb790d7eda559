#include "jet/util/text.h"

#include <array>
#include <cstdint>
#include <string>

#include "jet/util/code_pages.h"

namespace jet {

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

char32_t nextCodePoint(std::string_view s, size_t& i) {
  const uint8_t b = static_cast<uint8_t>(s[i++]);
  if (b < 0x80) return b;
  if (b < 0xC2 || b >= 0xF5) return kBadUtf8;
  const size_t len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  if (i + len - 1 > s.size()) return kBadUtf8;
  char32_t v = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  for (size_t k = 0; k + 1 < len; ++k) {
    const uint8_t cb = static_cast<uint8_t>(s[i + k]);
    if ((cb & 0xC0) != 0x80) return kBadUtf8;
    v = (v << 6) | (cb & 0x3F);
  }
  const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
  if (v < minimum || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return kBadUtf8;
  i += len - 1;
  return v;
}

bool isValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();)
    if (nextCodePoint(s, i) == kBadUtf8) return false;
  return true;
}

namespace {

// Writes the UTF-8 form of a code point at `d`; returns the end. (appendUtf8 without the
// string's bookkeeping: text decoding runs for every text of every row read.)
char* putUtf8(char* d, uint32_t cp) {
  if (cp < 0x80) {
    *d++ = char(cp);
  } else if (cp < 0x800) {
    *d++ = char(0xC0 | (cp >> 6));
    *d++ = char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *d++ = char(0xE0 | (cp >> 12));
    *d++ = char(0x80 | ((cp >> 6) & 0x3F));
    *d++ = char(0x80 | (cp & 0x3F));
  } else {
    *d++ = char(0xF0 | (cp >> 18));
    *d++ = char(0x80 | ((cp >> 12) & 0x3F));
    *d++ = char(0x80 | ((cp >> 6) & 0x3F));
    *d++ = char(0x80 | (cp & 0x3F));
  }
  return d;
}

// UCS-2LE units to UTF-8 at `d` (at most 3 bytes per unit); surrogate pairs are joined, a lone
// surrogate becomes U+FFFD.
char* putUcs2(char* d, const uint8_t* p, size_t units) {
  for (size_t i = 0; i < units; ++i) {
    uint32_t u = uint32_t(p[2 * i]) | (uint32_t(p[2 * i + 1]) << 8);
    if (u < 0x80) {
      *d++ = char(u);
      continue;
    }
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
      uint32_t lo = uint32_t(p[2 * i + 2]) | (uint32_t(p[2 * i + 3]) << 8);
      if (lo >= 0xDC00 && lo < 0xE000) {
        d = putUtf8(d, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    if (u >= 0xD800 && u < 0xE000) u = 0xFFFD;
    d = putUtf8(d, u);
  }
  return d;
}

}  // namespace

std::string decodeUcs2Text(std::span<const uint8_t> b, bool mayBeCompressed) {
  // Decoded into a scratch buffer sized for the worst case (a compressed byte gives at most 2
  // bytes, a unit of 2 bytes at most 3), then copied into a string of the exact size, which
  // short texts keep without an allocation.
  thread_local std::string scratch;
  if (scratch.size() < b.size() * 2 + 1) scratch.resize(b.size() * 2 + 1);
  char* const begin = scratch.data();
  char* d = begin;
  if (mayBeCompressed && b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    bool compressed = true;
    size_t start = 2;
    for (size_t i = 2; i <= b.size(); ++i) {
      if (i < b.size() && b[i] != 0) continue;
      if (compressed) {
        for (size_t k = start; k < i; ++k) d = b[k] < 0x80 ? (*d = char(b[k]), d + 1) : putUtf8(d, b[k]);
      } else {
        d = putUcs2(d, b.data() + start, (i - start) / 2);
      }
      compressed = !compressed;
      start = i + 1;
    }
  } else {
    d = putUcs2(d, b.data(), b.size() / 2);
  }
  return std::string(begin, d);
}

struct CodePageDecoder::State {
  // What each byte from 0x80 up reads as, in UTF-8.
  std::array<std::string, 128> high;
};

CodePageDecoder::CodePageDecoder(uint16_t codePage) : state_(std::make_unique<State>()) {
  // A code page without a table (the double-byte ones of East Asian systems, which French
  // schools' bases never use) reads as Windows-1252, as it always did here.
  const char16_t* table = codePageTable(codePage ? codePage : 1252);
  if (!table) table = codePageTable(1252);
  for (size_t b = 0; b < 128; ++b) appendUtf8(state_->high[b], table[b]);
}

CodePageDecoder::~CodePageDecoder() = default;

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
  out.reserve(out.size() + 2 * (bytes.size() - ascii));
  for (size_t i = ascii; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if (b < 0x80)
      out += char(b);
    else
      out += state_->high[b - 0x80];
  }
}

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

namespace {

// Windows-1252 backwards: the byte of each code point up to U+2122 (™, the highest it holds);
// 0 for a character it lacks.
const std::array<uint8_t, 0x2123>& cp1252Bytes() {
  static const auto bytes = [] {
    std::array<uint8_t, 0x2123> t{};
    const char16_t* table = codePageTable(1252);
    for (size_t b = 0; b < 128; ++b) t[table[b]] = static_cast<uint8_t>(0x80 + b);
    return t;
  }();
  return bytes;
}

}  // namespace

std::string utf8ToCp1252(std::string_view utf8) {
  bool ascii = true;
  for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(utf8);

  const auto& bytes = cp1252Bytes();
  std::string result;
  result.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const size_t at = i;
    const char32_t cp = nextCodePoint(utf8, i);
    if (cp < 0x80) {
      result.push_back(static_cast<char>(cp));
    } else if (cp != kBadUtf8 && cp < bytes.size() && bytes[cp] != 0) {
      // The controls U+0081, U+008D, U+008F, U+0090 and U+009D stand for the bytes the code
      // page leaves undefined (Windows reads them so, and so does the engine): they go back
      // to their byte.
      result.push_back(static_cast<char>(bytes[cp]));
    } else {
      // A character the code page lacks, or a malformed sequence: one '?' for the whole
      // sequence, then go on after it.
      if (cp == kBadUtf8) {
        const uint8_t lead = static_cast<uint8_t>(utf8[at]);
        const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        i = at + 1;
        while (i < at + len && i < utf8.size() && (static_cast<uint8_t>(utf8[i]) & 0xC0) == 0x80) ++i;
      }
      result.push_back('?');
    }
  }
  return result;
}

std::u16string utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = nextCodePoint(s, i);
    if (cp == kBadUtf8) cp = 0xFFFD;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

}  // namespace jet
