// Jet 3 "General" text keys, indexed by the Windows-1252 byte of each character.

#include <cstdint>

#include "jet/index/collation_tables.h"
#include "jet/index/text_key.h"

namespace jet::textkey {
namespace {

// The accent part of a Jet 3 key is a stream of 4-bit codes, high nibble first.
class NibbleWriter {
 public:
  explicit NibbleWriter(std::string& out) : out_(out) {}
  void put(uint8_t nibble) {
    if (high_) {
      out_.push_back(static_cast<char>((nibble & 0x0F) << 4));
    } else {
      out_.back() = static_cast<char>(static_cast<uint8_t>(out_.back()) | (nibble & 0x0F));
    }
    high_ = !high_;
  }

 private:
  std::string& out_;
  bool high_ = true;
};

constexpr uint8_t kAccentBound = 0x0;   // opens and closes the accent stream
constexpr uint8_t kNoAccent = 0x2;      // a significant letter without accent
constexpr uint8_t kSharpS = 0xDF;       // ß

}  // namespace

void appendGeneral97(std::string& out, std::string_view cp1252, bool ascending) {
  std::string_view text = cp1252.substr(0, kMaxIndexedChars);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);

  const size_t start = out.size();
  std::string accents;  // the nibble stream, kept apart until the inline codes are done
  NibbleWriter nibbles(accents);
  int significant = 0;  // significant letters since the last accent written
  for (char ch : text) {
    const uint8_t byte = static_cast<uint8_t>(ch);
    const collation::Code& code = collation::kGeneral97[byte];
    out.append(reinterpret_cast<const char*>(code.inlineBytes), code.inlineLen);
    switch (code.kind) {
      case 'G':
        ++significant;
        break;
      case 'S':
        // Access counts ß ("ss") as two significant letters, though the table makes it a
        // simple character: keys stored by Access show it.
        if (byte == kSharpS) significant += 2;
        break;
      case 'I':
        if (accents.empty()) nibbles.put(kAccentBound);
        for (; significant > 0; --significant) nibbles.put(kNoAccent);
        nibbles.put(code.extra[0]);
        break;
      default:
        break;
    }
  }
  if (accents.empty()) {
    out.push_back('\0');
  } else {
    nibbles.put(kAccentBound);
    out += accents;
  }
  if (!ascending) {
    for (size_t i = start; i < out.size(); ++i) out[i] = static_cast<char>(~out[i]);
  }
}

}  // namespace jet::textkey
