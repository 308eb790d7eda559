// Jet 3 "General" text keys, indexed by the Windows-1252 byte of each character.
#include <iconv.h>

#include <cerrno>
#include <cstdint>

#include "jet/collation_tables.h"
#include "jet/text_key.h"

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

}  // namespace jet::textkey
