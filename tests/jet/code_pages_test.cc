// Jet 3 text reads and writes the same on every system: the engine's code-page tables against
// what glibc's iconv made of every byte (golden/code-pages.tsv), the same file on Linux and on
// Windows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "jet/util/code_pages.h"
#include "jet/util/text.h"
#include "support/test_paths.h"

namespace {

std::string utf8(uint32_t cp) {
  std::string s;
  jet::appendUtf8(s, cp);
  return s;
}

TEST(CodePages, EveryByteReadsAsIconvReadsIt) {
  std::ifstream in(testsupport::dataDir() / "golden" / "code-pages.tsv");
  ASSERT_TRUE(in) << "golden/code-pages.tsv is missing";
  int pages = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    unsigned codePage = 0;
    fields >> codePage;
    SCOPED_TRACE("code page " + std::to_string(codePage));
    jet::CodePageDecoder decoder(static_cast<uint16_t>(codePage));
    for (unsigned byte = 0x80; byte < 0x100; ++byte) {
      std::string hex;
      ASSERT_TRUE(fields >> hex);
      const uint8_t b = static_cast<uint8_t>(byte);
      EXPECT_EQ(decoder.decode({&b, 1}), utf8(std::stoul(hex, nullptr, 16))) << "byte " << byte;
    }
    ++pages;
  }
  EXPECT_EQ(pages, 10);
}

// What the engine writes into a Jet 3 base: every Windows-1252 byte comes back as itself (the
// five bytes the code page leaves undefined included), and a character it lacks becomes '?'.
TEST(CodePages, Windows1252RoundTripsEveryByte) {
  jet::CodePageDecoder decoder(1252);
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string text = decoder.decode({reinterpret_cast<const uint8_t*>(all.data()), all.size()});
  EXPECT_EQ(jet::utf8ToCp1252(text), all);
  EXPECT_EQ(jet::utf8ToCp1252("Œuvre € — ĳ 中 \xF0\x9F\x98\x80"), "\x8Cuvre \x80 \x97 ? ? ?");
  // A malformed sequence is one '?', whatever its length.
  EXPECT_EQ(jet::utf8ToCp1252("a\xE2\x82z\xC3"), "a?z?");
}

// A code page without a table (the East Asian double-byte ones) reads as Windows-1252 rather
// than failing, as the engine always did; a base that says 0 means 1252.
TEST(CodePages, UnknownAndZeroCodePagesReadAsWindows1252) {
  EXPECT_EQ(jet::codePageTable(932), nullptr);
  const uint8_t e = 0xE9;
  for (uint16_t cp : {0, 932, 1252}) EXPECT_EQ(jet::CodePageDecoder(cp).decode({&e, 1}), "é") << cp;
}

}  // namespace
