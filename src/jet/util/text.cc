#include "jet/util/text.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>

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
      if (outLeft < 2) break;
      *dst++ = char(0xC0 | (byte >> 6));
      *dst++ = char(0x80 | (byte & 0x3F));
      outLeft -= 2;
      ++in;
      --inLeft;
    } else {
      break;
    }
  }
  out.resize(size_t(dst - out.data()));
}

}  // namespace

CodePageDecoder::CodePageDecoder(uint16_t codePage) : state_(std::make_unique<State>()) {
  state_->codePage = codePage ? codePage : 1252;
  std::string name = "CP" + std::to_string(state_->codePage);
  state_->cd = iconv_open("UTF-8", name.c_str());
  if (state_->cd == iconv_t(-1)) state_->cd = iconv_open("UTF-8", "CP1252");
  state_->singleByte = !isDoubleByte(state_->codePage);
  if (state_->singleByte)
    for (int b = 0x80; b < 0x100; ++b) {
      const uint8_t byte = uint8_t(b);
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
  if (!state_->singleByte) {
    iconvAppend(state_->cd, bytes.subspan(ascii), out);
    return;
  }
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

// One converter per thread, opened on first use: keys are made for every row of a sort.
class Utf8ToCp1252 {
 public:
  Utf8ToCp1252() : cd_(iconv_open("CP1252", "UTF-8")) {}
  ~Utf8ToCp1252() {
    if (ok()) iconv_close(cd_);
  }
  Utf8ToCp1252(const Utf8ToCp1252&) = delete;
  Utf8ToCp1252& operator=(const Utf8ToCp1252&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return cd_;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string utf8ToCp1252(std::string_view utf8) {
  bool ascii = true;
  for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(utf8);

  std::string result;
  result.reserve(utf8.size());
  thread_local Utf8ToCp1252 converter;
  if (!converter.ok()) {
    // No converter: keep ASCII, everything else is a character the code page may lack.
    for (char c : utf8) result.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    return result;
  }
  iconv_t cd = converter.get();
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    result.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // A character the code page lacks, or a malformed sequence: one '?' for the whole
    // sequence, then go on after it. The controls U+0081, U+008D, U+008F, U+0090 and U+009D
    // stand for the bytes Windows-1252 leaves undefined (Windows reads them so, and so does
    // the engine): they go back to their byte.
    const uint8_t lead = static_cast<uint8_t>(*in);
    size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    size_t skip = 1;
    while (skip < len && skip < inLeft && (static_cast<uint8_t>(in[skip]) & 0xC0) == 0x80) ++skip;
    if (lead == 0xC2 && skip == 2) {
      const uint8_t control = static_cast<uint8_t>(in[1]);
      if (control == 0x81 || control == 0x8D || control == 0x8F || control == 0x90 || control == 0x9D) {
        result.push_back(static_cast<char>(control));
        in += skip;
        inLeft -= skip;
        continue;
      }
    }
    result.push_back('?');
    in += skip;
    inLeft -= skip;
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
