// Values as text the French VB way, and the reverse parsers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <tuple>

#include "jet/util/vb_text.h"

namespace jet {
namespace {

// The same day number the DateTime values hold, where 30/12/1899 is 0.
double day(int y, unsigned m, unsigned d) { return static_cast<double>(daysFromCivil(y, m, d)); }

struct TextCase {
  const char* what;
  Value value;
  const char* text;
};

// Currency counts ten-thousandths, so 35000 gives 3,5 and -1 gives -0,0001. A Single switches to E
// form past seven significant digits, and a Double past fifteen. Binary is read as UTF-16LE, and a
// lone final byte is read as a character on its own.
TEST(VbText, WritesValuesAsFrenchVb) {
  Guid g;
  // Bytes 00, 11, …, FF. In the expected text the first three groups appear byte-reversed and the
  // last two in stored order.
  for (int i = 0; i < 16; ++i) g.bytes[i] = static_cast<uint8_t>(i * 0x11);
  // 12345 at scale 2 gives 123,45. 1500 at scale 3 gives -1,5 once trailing zeros drop. A negative
  // zero prints as "0" with no sign.
  Decimal dec;
  dec.mantissa = 12345;
  dec.scale = 2;
  Decimal decTrailing;
  decTrailing.mantissa = 1500;
  decTrailing.scale = 3;
  decTrailing.negative = true;
  Decimal decZeroNeg;
  decZeroNeg.negative = true;
  decZeroNeg.scale = 2;

  const TextCase cases[] = {
      {"null", Value{}, ""},
      {"true", Value{true}, "Vrai"},
      {"false", Value{false}, "Faux"},
      {"long", Value{int64_t{42}}, "42"},
      {"negative long", Value{int64_t{-7}}, "-7"},
      {"currency half", Value{Currency{35000}}, "3,5"},
      {"currency", Value{Currency{12345000}}, "1234,5"},
      {"currency tiny negative", Value{Currency{-1}}, "-0,0001"},
      {"currency zero", Value{Currency{0}}, "0"},
      {"currency min", Value{Currency{std::numeric_limits<int64_t>::min()}}, "-922337203685477,5808"},
      {"single", Value{3.5f}, "3,5"},
      {"single tenth", Value{0.1f}, "0,1"},
      {"single 7 digits", Value{1234567.0f}, "1234567"},
      {"single beyond 7 digits", Value{16777216.0f}, "1,677722E+07"},
      {"single huge", Value{1e20f}, "1E+20"},
      {"double", Value{1234.5}, "1234,5"},
      {"double huge", Value{1e20}, "1E+20"},
      {"double small", Value{1.5e-7}, "1,5E-07"},
      {"double 1E-4 stays plain", Value{0.0001}, "0,0001"},
      {"double 1E-5 goes E", Value{0.00001}, "1E-05"},
      {"double 15 digits", Value{123456789012345.0}, "123456789012345"},
      {"double 16 digits", Value{1234567890123456.0}, "1,23456789012346E+15"},
      {"double third", Value{1.0 / 3}, "0,333333333333333"},
      {"double negative zero", Value{-0.0}, "0"},
      {"double three-digit exponent", Value{1e100}, "1E+100"},
      {"double infinite", Value{std::numeric_limits<double>::infinity()}, "1,#INF"},
      {"date", Value{DateTime{day(1999, 9, 1)}}, "01/09/1999"},
      {"date and time", Value{DateTime{day(1999, 9, 1) + 0.5 + 1.0 / 48}}, "01/09/1999 12:30:00"},
      {"time only", Value{DateTime{0.75}}, "18:00:00"},
      {"day zero", Value{DateTime{0}}, "00:00:00"},
      {"before 1899 with time", Value{DateTime{-1.25}}, "29/12/1899 06:00:00"},
      {"last day", Value{DateTime{2958465}}, "31/12/9999"},
      {"first day", Value{DateTime{-657434}}, "01/01/0100"},
      {"rounding carries to next day", Value{DateTime{day(2000, 2, 28) + 0.999999999}}, "29/02/2000"},
      {"out of range date", Value{DateTime{1e9}}, "1000000000"},
      {"text", Value{std::string("L'Haÿ-les-Roses")}, "L'Haÿ-les-Roses"},
      {"guid", Value{g}, "{33221100-5544-7766-8899-AABBCCDDEEFF}"},
      {"decimal", Value{dec}, "123,45"},
      {"decimal trailing zeros", Value{decTrailing}, "-1,5"},
      {"decimal negative zero", Value{decZeroNeg}, "0"},
      {"binary as UTF-16", Value{Bytes{0x41, 0, 0xE9, 0}}, "Aé"},
      {"binary odd length", Value{Bytes{0x41, 0, 0x42}}, "AB"},
      {"binary lone surrogate", Value{Bytes{0x00, 0xD8, 0x41, 0x00}}, "\xEF\xBF\xBD" "A"},
      {"binary surrogate pair", Value{Bytes{0x3D, 0xD8, 0x00, 0xDE}}, "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(vbText(c.value), c.text) << c.what;
}

// Day 0 is 30/12/1899, which makes 01/01/1900 day 2 and 29/12/1899 day -1.
TEST(VbText, DayNumbersMatchTheJetCalendar) {
  EXPECT_EQ(daysFromCivil(1899, 12, 30), 0);
  EXPECT_EQ(daysFromCivil(1900, 1, 1), 2);
  EXPECT_EQ(daysFromCivil(2000, 1, 1), 36526);
  EXPECT_EQ(daysFromCivil(1899, 12, 29), -1);
  // The reverse, over leap days, century years and dates before the epoch.
  for (const auto& [y, m, d] : {std::tuple{1899, 12u, 30u}, {1900, 2u, 28u}, {1900, 3u, 1u}, {2000, 2u, 29u},
                                {100, 1u, 1u}, {9999, 12u, 31u}, {1582, 10u, 4u}, {2024, 12u, 31u}}) {
    // civilFromDays must undo daysFromCivil exactly on leap days, century years, both ends of the
    // range and days before day 0.
    const CivilDate c = civilFromDays(daysFromCivil(y, m, d));
    EXPECT_EQ(c.year, y);
    EXPECT_EQ(c.month, m);
    EXPECT_EQ(c.day, d);
  }
}

// Every GUID form the program meets: typed in a field, or written by DAO in a statement.
TEST(ParseGuidText, AcceptsTypedAndSqlForms) {
  // The text 01234567-89AB-CDEF-… is stored with its first three groups byte-reversed (67 45 23
  // 01, AB 89, EF CD) and the rest in order.
  const std::array<uint8_t, 16> stored = {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD,
                                          0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  // Accepted forms: with or without braces, lower case, surrounding whitespace, and the {guid {…}}
  // wrapper. Each must also survive a trip through vbText.
  for (const char* text : {"{01234567-89AB-CDEF-0123-456789ABCDEF}", "01234567-89ab-cdef-0123-456789abcdef",
                           " {01234567-89AB-CDEF-0123-456789ABCDEF}\t", "{guid {01234567-89AB-CDEF-0123-456789ABCDEF}}"}) {
    const auto g = parseGuidText(text);
    ASSERT_TRUE(g) << text;
    EXPECT_EQ(g->bytes, stored) << text;
    EXPECT_EQ(parseGuidText(vbText(*g))->bytes, stored);
  }
  // Refused forms: empty, a digit short, a wrong separator, a non-hex digit, an unclosed brace.
  for (const char* text : {"", "{01234567-89AB-CDEF-0123-456789ABCDE}", "01234567+89AB-CDEF-0123-456789ABCDEF",
                           "{01234567-89AB-CDEF-0123-456789ABCDEG}", "{01234567-89AB-CDEF-0123-456789ABCDEF"})
    EXPECT_FALSE(parseGuidText(text)) << text;
}

// An empty optional means the text must be refused.
struct DateCase {
  const char* text;
  std::optional<double> days;
};

// Dates are read day first. Two-digit years up to 29 land in the 2000s and 30 onward in the 1900s.
// "-" and "." separate like "/", while ":" between date parts is refused. 29/02/1900 is refused
// since 1900 is not a leap year. Before day 0 the time runs away from zero: day -1 at 06:00 is -1
// - 0.25 = -1.25.
TEST(ParseVbDate, ReadsFrenchDates) {
  const double sep1 = day(1999, 9, 1);
  const DateCase cases[] = {
      {"01/09/1999", sep1},
      {" 1/9/99 ", sep1},
      {"\xC2\xA0" "01/09/1999", sep1},
      {"1-9-1999", sep1},
      {"1.9.1999", sep1},
      {"1999/09/01", sep1},
      {"01/09/1999 14:30", sep1 + (14 * 60 + 30) / 1440.0},
      {"01/09/1999  14:30:15", sep1 + (14 * 3600 + 30 * 60 + 15) / 86400.0},
      {"14:30", (14 * 60 + 30) / 1440.0},
      {"1/9/29", day(2029, 9, 1)},
      {"1/9/30", day(1930, 9, 1)},
      {"29/02/2000", day(2000, 2, 29)},
      {"29/12/1899 06:00", -1.25},
      {"31/02/2000", std::nullopt},
      {"29/02/1900", std::nullopt},
      {"01/13/1999", std::nullopt},
      {"0/1/1999", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"01/09", std::nullopt},
      {"1/9/1999x", std::nullopt},
      {"01/09-1999", sep1},
      {"01/09:1999", std::nullopt},
      {"1/9/99999", std::nullopt},
      {"1/9/0099", std::nullopt},
      {"25:00", std::nullopt},
      {"01/09/1999 12:60", std::nullopt},
      {"*01/09/1999*", std::nullopt},
      {"36000", std::nullopt},
  };
  for (const auto& c : cases) {
    auto d = parseVbDate(c.text);
    ASSERT_EQ(d.has_value(), c.days.has_value()) << c.text;
    if (d) {
      // Minutes and seconds are fractions of a day with no exact binary form, hence the tolerance.
      EXPECT_NEAR(d->days, *c.days, 1e-9) << c.text;
    }
  }
}

// vbDateText must write back the very text it was given: date only, date and time, or time only.
TEST(ParseVbDate, RoundTripsThroughVbText) {
  for (const char* t : {"01/09/1999", "31/12/9999 23:59:59", "12:00:00", "01/01/0100", "29/12/1899 06:00:00"}) {
    auto d = parseVbDate(t);
    ASSERT_TRUE(d) << t;
    EXPECT_EQ(vbDateText(*d), t);
  }
}

// A comma or a point can mark the decimals. Thousands spaces, two separators, trailing letters and
// an exponent out of range are refused.
TEST(ParseVbNumber, ReadsCommaOrPoint) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"3,5", 3.5},        {"3.5", 3.5},         {" -12 ", -12},      {"+4", 4},
      {",5", 0.5},         {"3,", 3},            {"1,5E-07", 1.5e-7}, {"1E+20", 1e20},
      {"0,1", 0.1},        {"-0", 0},            {"", std::nullopt},  {"abc", std::nullopt},
      {"1 000", std::nullopt}, {"1,2,3", std::nullopt}, {"3,5x", std::nullopt},
      {"1E", std::nullopt}, {"1E999", std::nullopt}, {"--1", std::nullopt}, {",", std::nullopt},
      {"1e-99999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    auto v = parseVbNumber(c.text);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
    if (v) {
      EXPECT_EQ(*v, *c.value) << c.text;
    }
  }
}

TEST(ParseVbNumber, CurrencyAndDecimalStayExact) {
  EXPECT_EQ(parseVbCurrency("0,1"), Currency{1000});
  EXPECT_EQ(parseVbCurrency("1,23455"), Currency{12346});  // half to even: up to 6
  EXPECT_EQ(parseVbCurrency("1,23465"), Currency{12346});  // half to even: stays 6
  EXPECT_EQ(parseVbCurrency("1,234651"), Currency{12347});
  EXPECT_EQ(parseVbCurrency("0,00001"), Currency{0});
  EXPECT_EQ(parseVbCurrency("-922337203685477,5808"), Currency{std::numeric_limits<int64_t>::min()});
  EXPECT_FALSE(parseVbCurrency("922337203685477,5808"));
  EXPECT_FALSE(parseVbCurrency("1E30"));
  EXPECT_FALSE(parseVbCurrency("x"));

  // 123,456 at 2 decimals rounds to 12346. "1000" has four digits and is refused when the second
  // argument is 3. -0,001 rounds to zero and loses its sign.
  auto d = parseVbDecimal("123,456", 5, 2);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->mantissa, 12346u);
  EXPECT_FALSE(d->negative);
  EXPECT_FALSE(parseVbDecimal("1000", 3, 0));
  auto z = parseVbDecimal("-0,001", 5, 2);
  ASSERT_TRUE(z);
  EXPECT_FALSE(z->negative);
  EXPECT_EQ(z->mantissa, 0u);
}

// French and English words are accepted along with -1 and 0, and surrounding spaces are trimmed.
// Text that is none of these gives an empty result.
TEST(ParseVbBoolean, AcceptsVbWordsAndNumbers) {
  EXPECT_EQ(parseVbBoolean("Vrai"), true);
  EXPECT_EQ(parseVbBoolean(" faux "), false);
  EXPECT_EQ(parseVbBoolean("TRUE"), true);
  EXPECT_EQ(parseVbBoolean("Non"), false);
  EXPECT_EQ(parseVbBoolean("-1"), true);
  EXPECT_EQ(parseVbBoolean("0"), false);
  EXPECT_FALSE(parseVbBoolean("peut-être"));
  EXPECT_FALSE(parseVbBoolean(""));
}

}  // namespace
}  // namespace jet
