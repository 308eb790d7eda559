// Text as the base stores it, turned into UTF-8: Jet 4 UCS-2 (plain or compressed) and
// Jet 3 code-page bytes, converted with the engine's own code-page tables (code_pages.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace jet {

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, uint32_t cp);

// The one UTF-8 decoder: the code point that starts at s[i], with i moved past it. A malformed
// sequence (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, a
// value beyond U+10FFFF) gives kBadUtf8 and moves i past its first byte only; callers that
// show text put U+FFFD in its place.
constexpr char32_t kBadUtf8 = 0xFFFFFFFF;
char32_t nextCodePoint(std::string_view s, size_t& i);
// Whether the text is well-formed UTF-8 throughout.
bool isValidUtf8(std::string_view s);

// Jet 4 text: UCS-2LE, or "compressed" when it starts with FF FE (then runs of one byte per
// character, Latin-1, and runs of UCS-2, switched by each 0x00 byte).
std::string decodeUcs2Text(std::span<const uint8_t> bytes, bool mayBeCompressed = true);

// Jet 3 text: bytes of a Windows code page.
class CodePageDecoder {
 public:
  explicit CodePageDecoder(uint16_t codePage);
  ~CodePageDecoder();
  CodePageDecoder(const CodePageDecoder&) = delete;
  CodePageDecoder& operator=(const CodePageDecoder&) = delete;
  std::string decode(std::span<const uint8_t> bytes);
  void decodeAppend(std::span<const uint8_t> bytes, std::string& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// UTF-8 to Windows-1252, as the engine stores Jet 3 text: a character the code
// page lacks becomes '?'.
std::string utf8ToCp1252(std::string_view utf8);
// UTF-8 to UTF-16 code units; a malformed sequence becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);

// Letter case folded the way Jet compares names: ASCII and the Latin-1 letters.
std::string foldCase(std::string_view utf8);

}  // namespace jet
