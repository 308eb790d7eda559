// Values as text the way Visual Basic writes and reads them on a French system, because the
// windows keep every record as text: decimal comma, day/month/year dates, "Vrai"/"Faux".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "jet/util/value.h"

namespace jet {

// The text of a value as VB's CStr gives it on a French system (UTF-8):
//   whole numbers      digits                         42, -7
//   Single / Double    7 / 15 significant digits, decimal comma, E notation where VB uses it
//                      (exponent below -4 or at least the digit count): 3,5  1E+20  1,5E-07
//   Currency, Decimal  every digit, decimal comma, trailing zeros dropped: 1234,5
//   Date/Time          "dd/mm/yyyy", "dd/mm/yyyy hh:nn:ss" with a time, "hh:nn:ss" on day 0
//                      (30/12/1899), which is also how VB writes the date 0 itself
//   Boolean            "Vrai" / "Faux"
//   GUID               "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
//   Binary, OLE        the bytes read as UTF-16LE code units, which is what VB makes of a byte
//                      array put in a String; a lone last byte is one character, a broken
//                      surrogate becomes U+FFFD
//   Null               "" (callers that must tell Null apart test isNull first)
std::string vbText(const Value& v);

// "dd/mm/yyyy", "dd/mm/yyyy hh:nn:ss" or "hh:nn:ss" as above. A day outside VB's date range
// (years 100 to 9999) or not a number is written as the plain number of days.
std::string vbDateText(DateTime d);

// A date typed on a French system: d/m/y (separators "/", "-" or ".", in any mix, as VB takes them),
// a two-digit year is 1930-2029 as VB reads it, a year written with four digits first means
// y/m/d; optionally followed by a time h:n or h:n:s; or a time alone (day 0). Blanks around are
// ignored. Day and month are checked against the calendar: "31/02/2000" is not a date, and the
// month/day swap that VB tries as a last resort is not made, since on a French system it would
// turn a typing error into the wrong date. A day and month without a year are refused, so that
// the result never depends on the current date.
std::optional<DateTime> parseVbDate(std::string_view text);

// A number typed on a French system: optional sign, digits with one decimal separator, optional
// exponent ("3,5", "-1,5E-07", "12"). The point is accepted as a decimal separator too: French
// numbers never use it as a thousands separator, and CSV extracts written by other programs
// use it, so reading it as decimal cannot misread a French number. Thousands separators are
// refused. Blanks around are ignored. Out of the double range: nullopt.
std::optional<double> parseVbNumber(std::string_view text);

// The same number kept exact, for Currency (rounded to 4 decimals, half to even as CCur does)
// and Decimal (rounded to the column's scale; nullopt beyond its precision).
std::optional<Currency> parseVbCurrency(std::string_view text);
std::optional<Decimal> parseVbDecimal(std::string_view text, uint8_t precision, uint8_t scale);

// "Vrai"/"Faux", "True"/"False", "Oui"/"Non", "Yes"/"No" in any letter case, or a number (true
// when not zero), as VB's CBool accepts them.
std::optional<bool> parseVbBoolean(std::string_view text);

// `text` without the blanks VB's conversions skip around a value: spaces, tabs, line breaks
// and no-break spaces (U+00A0, which a French system puts between digit groups).
std::string_view trimVbBlanks(std::string_view text);

// A GUID as typed: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", with or without the braces, or as
// DAO writes it in SQL, "{guid {…}}"; hexadecimal digits in either case, blanks around ignored.
// Stored with its first three groups little-endian, as the base keeps it.
std::optional<Guid> parseGuidText(std::string_view text);

// The one calendar of the project (proleptic Gregorian): the day number (days since
// 30/12/1899, as Jet counts dates) of a date, and the date of a day number.
int64_t daysFromCivil(int year, unsigned month, unsigned day);
struct CivilDate {
  int64_t year;
  unsigned month, day;
};
CivilDate civilFromDays(int64_t dayNumber);

// An ACE extended date as Jet's day number (days since 1899-12-30, time as the fraction),
// for comparing it with dates: exact to the microsecond or so.
double extendedDateDays(const ExtendedDate& d);
// "dd/mm/yyyy hh:mm:ss,fffffff", the time left out at midnight and the fraction when zero.
std::string vbExtendedDateText(const ExtendedDate& d);

}  // namespace jet
