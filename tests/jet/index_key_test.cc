// Index key encoding: every text key Access stored in the corpus, and the number, date and
// boolean codes of the format notes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <sstream>

#include "jet/index/index_key.h"
#include "jet/index/text_key.h"
#include "jet/query/like.h"
#include "jet/util/error.h"
#include "jet/util/text.h"
#include "support/test_paths.h"

namespace {

using jet::ColumnDef;
using jet::ColumnType;
using jet::Value;
using jet::Version;

// Turns each byte into two lowercase hex digits, high nibble first, so the byte 0x7F becomes "7f".
// Keys compared as hex print readably when an expectation fails.
std::string hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out.push_back(d[c >> 4]);
    out.push_back(d[c & 15]);
  }
  return out;
}

// Reads the text two digits at a time. A trailing odd digit is dropped, and std::stoi throws on a
// pair that is not hex.
std::string unhex(const std::string& h) {
  std::string out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

// Reads little-endian 16-bit units and writes UTF-8 in one to four bytes. A unit from D800 to DBFF
// is joined with the next unit as a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
// = 0x1F600, which is then written as four bytes.
std::string utf16leToUtf8(const std::string& in) {
  std::string out;
  for (size_t i = 0; i + 1 < in.size(); i += 2) {
    uint32_t c = static_cast<uint8_t>(in[i]) | (static_cast<uint8_t>(in[i + 1]) << 8);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < in.size()) {
      const uint32_t lo = static_cast<uint8_t>(in[i + 2]) | (static_cast<uint8_t>(in[i + 3]) << 8);
      c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
      i += 2;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Every key in this file is built from this definition: code page 1252 and sort order 0x0409
// unless the caller passes another. A call with 0x040C is how the refusal test reaches an
// unsupported sort order.
ColumnDef column(ColumnType type, uint16_t sortOrder = 0x0409) {
  ColumnDef c;
  c.name = "c";
  c.type = type;
  c.sortOrder = sortOrder;
  c.codePage = 1252;
  return c;
}

// Appends to an empty string, so the result is the whole key in hex, prefix byte included. It
// defaults to ascending and Jet 4.
std::string key(ColumnType type, const Value& v, bool asc = true, Version ver = Version::Jet4) {
  std::string k;
  jet::appendColumnKey(k, column(type), v, asc, ver);
  return hex(k);
}

// One row of the golden table. The field where serves only as the failure message.
struct GoldenKey {
  std::string where;
  bool jet3;
  bool ascending;
  bool null;
  std::string value;  // Jet 3: code-page bytes; Jet 4: UTF-16LE
  std::string stored;
};

// The first line is read as a header and skipped. The index column counts as descending when it
// contains " DESC", and a value field of "-" marks a null.
std::vector<GoldenKey> goldenKeys() {
  std::ifstream in(testsupport::dataDir() / "golden" / "text-index-keys.tsv");
  std::vector<GoldenKey> keys;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t')) f.push_back(field);
    // Rows with fewer than nine tab-separated fields are skipped, not failed.
    if (f.size() < 9) continue;
    GoldenKey k;
    k.where = f[0] + " " + f[2] + "." + f[3] + " #" + f[5] + " (" + f[6] + ")";
    k.jet3 = f[1] == "Jet3";
    k.ascending = f[4].find(" DESC") == std::string::npos;
    k.null = f[7] == "-";
    k.value = k.null ? std::string() : unhex(f[7]);
    k.stored = f[8];
    keys.push_back(k);
  }
  return keys;
}

// Every text key that Access wrote in the corpus, from the stored value bytes.
TEST(TextKey, EqualsEveryKeyAccessStored) {
  // Without this floor, a missing or unreadable table would yield no rows and the test would pass
  // with nothing checked.
  const auto keys = goldenKeys();
  ASSERT_GT(keys.size(), 2800u);
  int checked = 0, viaUtf8 = 0;
  jet::CodePageDecoder cp1252(1252);  // the reader's own decoding of Jet 3 text
  for (const GoldenKey& g : keys) {
    std::string k;
    // A null key is a single byte: 00 ascending, FF descending. These are the same codes the
    // ColumnKey cases expect for null Long and Text.
    if (g.null) {
      k.push_back(g.ascending ? '\x00' : '\xFF');
    } else {
      // A non-null value gets the prefix 7F ascending or 80 descending before the text encoding,
      // which itself writes no prefix.
      k.push_back(g.ascending ? '\x7F' : '\x80');
      if (g.jet3) {
        jet::textkey::appendGeneral97(k, g.value, g.ascending);
      } else {
        std::u16string u;
        // The stored UTF-16LE bytes are handed over unit by unit, surrogates unjoined, just as
        // they sit in the file.
        for (size_t i = 0; i + 1 < g.value.size(); i += 2)
          u.push_back(static_cast<char16_t>(static_cast<uint8_t>(g.value[i]) | (static_cast<uint8_t>(g.value[i + 1]) << 8)));
        jet::textkey::appendGeneralLegacy(k, u, g.ascending);
      }
    }
    EXPECT_EQ(hex(k), g.stored) << g.where;
    ++checked;

    // The same through the public entry point, from the text as the reader returns it.
    Value v;
    if (!g.null) {
      std::string utf8;
      if (g.jet3) {
        utf8 = cp1252.decode({reinterpret_cast<const uint8_t*>(g.value.data()), g.value.size()});
      } else {
        utf8 = utf16leToUtf8(g.value);
      }
      v = utf8;
    }
    std::string k2;
    jet::appendColumnKey(k2, column(ColumnType::Text), v, g.ascending, g.jet3 ? Version::Jet3 : Version::Jet4);
    EXPECT_EQ(hex(k2), g.stored) << g.where << " (from UTF-8)";
    ++viaUtf8;
  }
  // Both counters equal the row count only if no row was skipped on either path.
  EXPECT_EQ(checked, static_cast<int>(keys.size()));
  EXPECT_EQ(viaUtf8, checked);
}

TEST(TextKey, FormatNoteExamples) {
  std::string k;
  // The literal is split after \xE4 so the following 'a' is not read as part of the hex escape.
  // appendGeneral97 writes no 7F prefix here.
  jet::textkey::appendGeneral97(k, "a\xE4" "a", true);
  EXPECT_EQ(hex(k), "60606002" "60");
  k.clear();
  jet::textkey::appendGeneral97(k, "a\xD3" "a", true);
  EXPECT_EQ(hex(k), "6072600240");
  // Through key(), the same kind of text gets the 7f prefix and ends in 00.
  EXPECT_EQ(key(ColumnType::Text, std::string("ääkkösiä")), "7f4a4a5c5c646b594a011313020213020213" "00");
}

// Access counts ß ("ss") as two significant letters before an accent: eleven letters precede
// the ä here (u e e e n s i e o, and ß twice), so eleven 2-nibbles, then the accent 6.
TEST(TextKey, SharpSCountsTwiceBeforeAnAccent) {
  std::string k;
  jet::textkey::appendGeneral97(k, "Plutzer Lebensmittelgro\xDFm\xE4rkte AG", true);
  // The last 14 hex digits are the final seven bytes of the key.
  EXPECT_EQ(hex(k).substr(hex(k).size() - 14), "02222222222260");
}

TEST(TextKey, TruncatesAndDropsTrailingSpaces) {
  for (Version ver : {Version::Jet3, Version::Jet4}) {
    // Trailing spaces add nothing. 300 letters equal 255 because the text is cut at 255; 254
    // differs, so the cut is not made earlier.
    EXPECT_EQ(key(ColumnType::Text, std::string("abc   "), true, ver), key(ColumnType::Text, std::string("abc"), true, ver));
    EXPECT_EQ(key(ColumnType::Text, std::string(300, 'x'), true, ver), key(ColumnType::Text, std::string(255, 'x'), true, ver));
    EXPECT_NE(key(ColumnType::Text, std::string(254, 'x'), true, ver), key(ColumnType::Text, std::string(255, 'x'), true, ver));
  }
}

TEST(TextKey, LetterCaseCollidesAccentsDoNot) {
  for (Version ver : {Version::Jet3, Version::Jet4}) {
    EXPECT_EQ(jet::textSortKey("Éloïse", ver), jet::textSortKey("éLOÏSE", ver));
    EXPECT_NE(jet::textSortKey("Eloise", ver), jet::textSortKey("Éloïse", ver));
    // accents sort after the bare letter, before the next letter
    EXPECT_LT(jet::textSortKey("Eloise", ver), jet::textSortKey("Éloïse", ver));
    EXPECT_LT(jet::textSortKey("Éloïse", ver), jet::textSortKey("Elp", ver));
  }
}

TEST(TextKey, CharactersOutsideTheCodePage) {
  // Jet 3 stores '?' for a character Windows-1252 lacks, so the key is that of '?'.
  EXPECT_EQ(jet::textSortKey("a\xE4\xB8\xAD" "b", Version::Jet3), jet::textSortKey("a?b", Version::Jet3));
  // The euro sign has a code in Windows-1252 and becomes the byte 0x80; the character with no code
  // becomes '?'.
  EXPECT_EQ(jet::utf8ToCp1252("a\xE2\x82\xAC\xE4\xB8\xAD" "b"), "a\x80?b");
  // U+0081 and U+009D come out as the bytes 81 and 9D, while U+0080 becomes '?', since 0x80
  // already stands for the euro sign.
  EXPECT_EQ(jet::utf8ToCp1252("\xC2\x81\xC2\x9D\xC2\x80"), "\x81\x9D?");
  // Jet 4 keys characters beyond the BMP through their surrogates.
  const std::string emoji = "\xF0\x9F\x98\x80";
  EXPECT_EQ(jet::utf8ToUtf16(emoji), std::u16string({0xD83D, 0xDE00}));
  const std::string k = key(ColumnType::Text, emoji);
  EXPECT_EQ(k.substr(0, 2), "7f");
  EXPECT_NE(k.find("3f3f"), std::string::npos) << k;  // one 3F extra code per surrogate
}

// The one UTF-8 decoder: what it takes as a character and what it refuses, as the row writer,
// the key encoder and LIKE all see it.
TEST(Utf8, WellFormedOrOneReplacementPerBadByte) {
  // units is what utf8ToUtf16 must return: one U+FFFD per refused byte, as in the three for the
  // encoded surrogate.
  struct Case {
    const char* text;
    bool valid;
    std::u16string units;
  } cases[] = {
      {"é\xE2\x82\xAC", true, u"é€"},
      {"\xF4\x8F\xBF\xBF", true, {0xDBFF, 0xDFFF}},     // U+10FFFF, the last code point
      {"a\xC3", false, u"a\uFFFD"},                         // cut short
      {"\xC0\xAF", false, u"\uFFFD\uFFFD"},                // overlong '/'
      {"\xED\xA0\x80", false, u"\uFFFD\uFFFD\uFFFD"},     // a surrogate
      {"\xF4\x90\x80\x80", false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\x80x", false, u"\uFFFDx"},                          // stray continuation byte
      {"peut-\xEAtre", false, u"peut-\uFFFDtre"},            // Windows-1252 taken for UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jet::isValidUtf8(c.text), c.valid) << c.text;
    EXPECT_EQ(jet::utf8ToUtf16(c.text), c.units) << c.text;
    // LIKE sees the same characters (here all in the BMP but one).
    if (c.units.size() == 2 && c.valid) continue;
    std::u32string folded;
    for (char16_t u : c.units) folded += jet::foldLetterCase(u);
    EXPECT_EQ(jet::foldedCodePoints(c.text), folded) << c.text;
  }
}

// Numbers are big-endian with the sign bit flipped: -23 is FFFFFFE9 and becomes 7FFFFFE9; 3245 is
// 0CAD and becomes 80000CAD. Descending inverts every byte (7ffff352). Byte has no sign bit, so
// 200 stays C8. A negative double is inverted whole: -1.0 is BFF0… and becomes 400F…. True is 00
// and false FF, and a null Boolean keys as false behind 7F, not as the 00 null code.
TEST(ColumnKey, NumbersAsAccessStoresThem) {
  struct Case {
    ColumnType type;
    Value v;
    bool asc;
    const char* expected;
  } cases[] = {
      {ColumnType::Long, int64_t{-23}, true, "7f7fffffe9"},
      {ColumnType::Long, int64_t{3245}, true, "7f80000cad"},
      {ColumnType::Long, int64_t{3245}, false, "807ffff352"},
      {ColumnType::Integer, int64_t{1}, true, "7f8001"},
      {ColumnType::Integer, int64_t{-1}, true, "7f7fff"},
      {ColumnType::Byte, int64_t{200}, true, "7fc8"},
      {ColumnType::Byte, int64_t{200}, false, "8037"},
      {ColumnType::Currency, jet::Currency{10000}, true, "7f8000000000002710"},
      {ColumnType::Double, 1.0, true, "7fbff0000000000000"},
      {ColumnType::Double, -1.0, true, "7f400fffffffffffff"},
      {ColumnType::Double, 1.0, false, "80400fffffffffffff"},
      {ColumnType::Double, -1.0, false, "80bff0000000000000"},
      {ColumnType::Single, 1.5f, true, "7fbfc00000"},
      {ColumnType::Boolean, true, true, "7f00"},
      {ColumnType::Boolean, false, true, "7fff"},
      {ColumnType::Boolean, Value{}, true, "7fff"},
      {ColumnType::Boolean, true, false, "80ff"},
      {ColumnType::Long, Value{}, true, "00"},
      {ColumnType::Long, Value{}, false, "ff"},
      {ColumnType::Text, Value{}, false, "ff"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key(c.type, c.v, c.asc), c.expected) << "type " << static_cast<int>(c.type) << " asc=" << c.asc;
  }
  // 1899-12-30 00:00:30 as Access stored it: the key is the stored double, bit for bit
  const double stored = std::bit_cast<double>(uint64_t{0x3F36C16C16C16C16});
  // The date key follows the Double rule: the positive stored bits 3F36… gain the sign bit and
  // become BF36….
  EXPECT_EQ(key(ColumnType::DateTime, jet::DateTime{stored}), "7fbf36c16c16c16c16");
}

TEST(ColumnKey, NumbersSortAsBytes) {
  // The values are in increasing order, so a bytewise comparison of keys must agree ascending and
  // be reversed descending, across signs, zero and extreme magnitudes.
  const double values[] = {-1e300, -2.5, -1, -1e-300, 0, 1e-300, 0.5, 1, 3, 1e300};
  for (bool asc : {true, false}) {
    for (size_t i = 0; i + 1 < std::size(values); ++i) {
      const std::string a = key(ColumnType::Double, values[i], asc), b = key(ColumnType::Double, values[i + 1], asc);
      EXPECT_EQ(asc, a < b) << values[i] << " vs " << values[i + 1];
    }
  }
  // The ends of the 32-bit range check that the flipped sign bit orders the extremes too.
  const int64_t ints[] = {-2147483648LL, -65536, -1, 0, 1, 255, 65536, 2147483647LL};
  for (size_t i = 0; i + 1 < std::size(ints); ++i)
    EXPECT_LT(key(ColumnType::Long, ints[i]), key(ColumnType::Long, ints[i + 1]));
}

TEST(ColumnKey, GuidAndBinarySegments) {
  jet::Guid g;
  for (int i = 0; i < 16; ++i) g.bytes[i] = static_cast<uint8_t>(i);
  // The GUID's first four bytes are reversed and the next two pairs swapped. Data goes in
  // eight-byte segments: one followed by more data is marked 09, and the last carries its count of
  // used bytes, 8 here. Descending inverts the data and the last count.
  EXPECT_EQ(key(ColumnType::Guid, g), "7f" "0302010005040706" "09" "08090a0b0c0d0e0f" "08");
  EXPECT_EQ(key(ColumnType::Guid, g, false), "80" "fcfdfefffafbf8f9" "09" "f7f6f5f4f3f2f1f0" "f7");
  // Three bytes fill the only segment with zeros, and its count is 03.
  EXPECT_EQ(key(ColumnType::Binary, jet::Bytes{1, 2, 3}), "7f" "0102030000000000" "03");
}

TEST(ColumnKey, RefusesWhatItCannotEncodeExactly) {
  std::string k;
  EXPECT_THROW(jet::appendColumnKey(k, column(ColumnType::Memo), std::string("x"), true, Version::Jet4), jet::Error);
  EXPECT_THROW(jet::appendColumnKey(k, column(ColumnType::Text, 0x040C), std::string("x"), true, Version::Jet4), jet::Error);
  ColumnDef general2010 = column(ColumnType::Text);
  general2010.sortVersion = 1;
  EXPECT_THROW(jet::appendColumnKey(k, general2010, std::string("x"), true, Version::Jet4), jet::Error);
  // 70000 is beyond the 16-bit range of Integer.
  EXPECT_THROW(jet::appendColumnKey(k, column(ColumnType::Integer), int64_t{70000}, true, Version::Jet4), jet::Error);
  EXPECT_THROW(jet::appendColumnKey(k, column(ColumnType::Long), std::string("12"), true, Version::Jet4), jet::Error);
  try {
    // OLE is refused with the number kNotSupported, which callers can tell apart from other
    // errors.
    jet::appendColumnKey(k, column(ColumnType::OLE), jet::Bytes{}, true, Version::Jet3);
    FAIL();
  } catch (const jet::Error& e) {
    EXPECT_EQ(e.number(), jet::kNotSupported);
  }
}

TEST(ColumnKey, NumericAtTheColumnScale) {
  // The value is brought to the column scale: 1.5 at two decimals is 150, or 0x96, written as 16
  // big-endian bytes after FF for positive. A negative value gets 00 and inverted bytes, so 0x96
  // becomes 0x69.
  ColumnDef c = column(ColumnType::Numeric);
  c.precision = 18;
  c.scale = 2;
  jet::Decimal d;
  d.mantissa = 15;  // 1.5
  d.scale = 1;
  std::string k;
  jet::appendColumnKey(k, c, d, true, Version::Jet4);
  EXPECT_EQ(hex(k), "7fff" "00000000000000000000000000000096");
  d.negative = true;
  k.clear();
  jet::appendColumnKey(k, c, d, true, Version::Jet4);
  EXPECT_EQ(hex(k), "7f00" "ffffffffffffffffffffffffffffff69");
  d.scale = 3;
  // 1.501 would have to be rounded to fit two decimals, so the key is refused rather than
  // approximated.
  d.mantissa = 1501;  // 1.501 does not fit two decimals
  EXPECT_THROW(jet::appendColumnKey(k, c, d, true, Version::Jet4), jet::Error);
}

}  // namespace
