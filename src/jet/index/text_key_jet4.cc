// Jet 4 "General legacy" text keys, indexed by UTF-16 code unit.
#include <cstdint>

#include "jet/index/collation_tables.h"
#include "jet/index/text_key.h"

namespace jet::textkey {
namespace {

constexpr char kEndText = 0x01;
constexpr char kEndExtra = 0x00;
constexpr uint8_t kNoExtra = 0x02;            // placeholder for a character without accent
constexpr int kUnprintableStart = 7;          // position code = (7 + 4 * offset) | 0x8000
constexpr int kUnprintableStep = 4;
constexpr int kUnprintableFlag = 0x8000;
constexpr char kUnprintableMid = 0x06;
constexpr uint8_t kCrazyStart = 0x80;         // three 2-bit codes per byte under this prefix
constexpr uint8_t kCrazyTrimmed = 0x03;       // trailing codes of this value are not written
constexpr char kCrazySuffix[] = {'\xFF', '\x02', '\x80', '\xFF', '\x80'};
constexpr char kCrazyBeforeUnprintable = '\xFF';
constexpr uint8_t kSurrogateExtra = 0x3F;

// The extra (accent) codes, one per character that has inline codes, up to the last one with
// an accent; `prefix` counts a modifier written before any character (it is not a character).
struct Extras {
  std::string bytes;
  int chars = 0;
  int prefix = 0;
  bool used = false;
};

void fillExtras(Extras& ex, int charOffset) {
  if (ex.chars < charOffset) {
    ex.bytes.append(static_cast<size_t>(charOffset - ex.chars), static_cast<char>(kNoExtra));
    ex.chars = charOffset;
  }
}

// Surrogates are not in the tables: the weight follows from the code unit.
int surrogateWeight(char16_t c) {
  if (c < 0xDC00) return c - 10238;
  const int offset = (c - 0xDC00) % 1024;
  int base = offset < 8 ? 9992 : offset < 8 + 254 ? 9990 : offset < 8 + 2 * 254 ? 9988
           : offset < 8 + 3 * 254 ? 9986 : 9984;
  return c - base;
}

}  // namespace

void appendGeneralLegacy(std::string& out, std::u16string_view utf16, bool ascending) {
  std::u16string_view text = utf16.substr(0, kMaxIndexedChars);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);

  const size_t start = out.size();
  Extras extras;
  std::string unprintable;
  std::string crazy;
  int charOffset = 0;
  for (char16_t c : text) {
    const collation::Code& code = collation::kGeneralLegacy[c];
    const int offset = charOffset;
    uint8_t extra[2];
    int extraLen = 0;
    uint8_t modifier = 0;
    if (code.kind == 0) {
      const int w = surrogateWeight(c);
      out.push_back(static_cast<char>((w >> 8) & 0xFF));
      out.push_back(static_cast<char>(w & 0xFF));
      ++charOffset;
      extra[0] = kSurrogateExtra;
      extraLen = 1;
    } else {
      if (code.inlineLen > 0) {
        out.append(reinterpret_cast<const char*>(code.inlineBytes), code.inlineLen);
        ++charOffset;
      }
      if (code.kind == 'S' || code.kind == 'X') continue;
      if (code.kind == 'I' || code.kind == 'Z') {
        extraLen = code.extraLen;
        for (int i = 0; i < extraLen; ++i) extra[i] = code.extra[i];
      }
      if (code.kind == 'P') modifier = code.aux;
    }

    if (extraLen > 0 || modifier != 0) {
      extras.used = true;
      fillExtras(extras, offset);
      if (extraLen > 0) {
        extras.bytes.append(reinterpret_cast<const char*>(extra), static_cast<size_t>(extraLen));
        ++extras.chars;
      } else if (!extras.bytes.empty()) {
        extras.bytes.back() = static_cast<char>(static_cast<uint8_t>(extras.bytes.back()) + modifier);
      } else {
        extras.bytes.push_back(static_cast<char>(modifier));
        extras.prefix = 1;
      }
    }

    if (code.kind == 'U') {
      // The position counts the extra codes as they will stand, written or not.
      int pos = offset;
      if (extras.used) {
        pos = static_cast<int>(extras.bytes.size()) + (offset - extras.chars) - extras.prefix;
      }
      const int value = (kUnprintableStart + kUnprintableStep * pos) | kUnprintableFlag;
      unprintable.push_back(static_cast<char>((value >> 8) & 0xFF));
      unprintable.push_back(static_cast<char>(value & 0xFF));
      unprintable.push_back(kUnprintableMid);
      unprintable.push_back(static_cast<char>(code.aux));
    }
    if (code.kind == 'Z') crazy.push_back(static_cast<char>(code.aux));
  }

  out.push_back(kEndText);
  while (!extras.bytes.empty() && static_cast<uint8_t>(extras.bytes.back()) <= kNoExtra) {
    extras.bytes.pop_back();
  }
  const bool hasUnprintable = !unprintable.empty();
  const bool hasCrazy = !crazy.empty();
  out += extras.bytes;
  if (hasCrazy || hasUnprintable) {
    out.push_back(kEndText);
    out.push_back(kEndText);
    if (hasCrazy) {
      while (!crazy.empty() && static_cast<uint8_t>(crazy.back()) == kCrazyTrimmed) crazy.pop_back();
      uint8_t current = kCrazyStart;
      int n = 0;
      for (char f : crazy) {
        current = static_cast<uint8_t>(current | (static_cast<uint8_t>(f) << ((2 - n) * 2)));
        if (++n == 3) {
          out.push_back(static_cast<char>(current));
          current = kCrazyStart;
          n = 0;
        }
      }
      if (n > 0) out.push_back(static_cast<char>(current));
      out.append(kCrazySuffix, sizeof kCrazySuffix);
      if (hasUnprintable) out.push_back(kCrazyBeforeUnprintable);
    }
    if (hasUnprintable) {
      out.push_back(kEndText);
      out += unprintable;
    }
  }
  if (!ascending) {
    out.push_back(kEndExtra);
    for (size_t i = start; i < out.size(); ++i) out[i] = static_cast<char>(~out[i]);
  }
  out.push_back(kEndExtra);
}

}  // namespace jet::textkey
