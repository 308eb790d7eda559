// Text index keys: the byte codes Access writes for a text value in an index entry, in the
// Jet 3 "General" order and in the Jet 4 "General legacy" order. The flag byte that starts a
// column's key (0x7F / 0x80) is the caller's; these functions write what follows it.
#pragma once

#include <string>
#include <string_view>

namespace jet::textkey {

// Access indexes at most this many characters of a text; trailing spaces are not indexed.
inline constexpr size_t kMaxIndexedChars = 255;

// Jet 3: `cp1252` holds the text as stored, one Windows-1252 byte per character.
//
//   key = inline codes (one or two bytes per character, letter case folded)
//         then either 00 (no accent anywhere)
//         or a nibble stream: 0, { 2 per significant letter since the last accent, accent }*, 0
//   descending: every byte of the above inverted.
void appendGeneral97(std::string& out, std::string_view cp1252, bool ascending);

// Jet 4: `utf16` holds the text as UTF-16 code units.
//
//   key = inline codes, 01,
//         [extra codes: one per character up to the last accented one, 02 = none],
//         [01 01 [crazy codes, FF 02 80 FF 80] [FF] [01 unprintable codes: pos(2, BE) 06 code]],
//         00
//   descending: 00 appended, every byte inverted, then 00.
void appendGeneralLegacy(std::string& out, std::u16string_view utf16, bool ascending);

}  // namespace jet::textkey
