/*
 * Builds the byte keys Access stores in index entries, one part per index column. appendColumnKey
 * first rejects unsupported types through typeProblem. It then writes a two-byte Boolean part, a
 * one-byte null part, or a flag byte followed by a type-specific code, with descending parts
 * bit-inverted. encodeKey finds each index column in the table by number and concatenates the
 * parts. canEncodeIndex applies the same type check from the schema alone, and textSortKey reuses
 * the ascending text encoding without a flag byte.
 */
#include "jet/index/index_key.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <variant>

#include "jet/index/text_key.h"
#include "jet/util/error.h"
#include "jet/util/text.h"

namespace jet {
namespace {

constexpr char kAscStart = 0x7F;
constexpr char kDescStart = static_cast<char>(0x80);
constexpr char kAscNull = 0x00;
constexpr char kDescNull = static_cast<char>(0xFF);
constexpr char kTrue = 0x00;   // ascending; descending swaps the two
constexpr char kFalse = static_cast<char>(0xFF);
constexpr uint16_t kGeneralSortOrder = 0x0409;

// Always throws kNotSupported with a French message naming the column.
[[noreturn]] void refuse(const ColumnDef& col, const std::string& why) {
  throw Error(kNotSupported, "Impossible de calculer la clé d'index de la colonne « " + col.name +
                                 " » : " + why + ".");
}

// Only bytes from `from` on are flipped, so earlier columns' parts stay untouched.
void invert(std::string& s, size_t from) {
  for (size_t i = from; i < s.size(); ++i) s[i] = static_cast<char>(~s[i]);
}

// Big-endian two's complement with the sign bit flipped, so that bytes sort as numbers.
void appendInteger(std::string& key, int64_t v, int bytes, bool ascending) {
  const size_t from = key.size();
  for (int i = bytes - 1; i >= 0; --i) key.push_back(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
  key[from] = static_cast<char>(key[from] ^ 0x80);
  if (!ascending) invert(key, from);
}

// Big-endian IEEE: a positive number gets its sign bit flipped, a negative one all its bits.
void appendFloat(std::string& key, uint64_t bits, int bytes, bool ascending) {
  const size_t from = key.size();
  for (int i = bytes - 1; i >= 0; --i) key.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  const bool negative = (static_cast<uint8_t>(key[from]) & 0x80) != 0;
  if (!negative) key[from] = static_cast<char>(key[from] ^ 0x80);
  if (negative == ascending) invert(key, from);
}

// Binary and GUID values: 8-byte segments, each followed by 09 when more follow, or by the
// count of bytes it holds (zero-padded) for the last one. Descending inverts the data and the
// last count, never an intermediate 09.
void appendBinary(std::string& key, const uint8_t* data, size_t len, bool ascending) {
  size_t pos = 0;
  while (len - pos > 8) {
    for (int i = 0; i < 8; ++i) key.push_back(static_cast<char>(ascending ? data[pos + i] : ~data[pos + i]));
    key.push_back(0x09);
    pos += 8;
  }
  const size_t rest = len - pos;
  if (rest == 0) return;
  uint8_t segment[9] = {};
  std::memcpy(segment, data + pos, rest);
  segment[8] = static_cast<uint8_t>(rest);
  for (uint8_t b : segment) key.push_back(static_cast<char>(ascending ? b : static_cast<uint8_t>(~b)));
}

// Jet 4 decimals (the 2000-2003 order): sign byte FF for a positive value, 00 for a negative
// one, then the 16-byte magnitude at the column's scale, inverted when the value is negative
// in an ascending index or positive in a descending one. (So negatives sort before positives
// in both directions, as Access 2000-2003 do.)
__extension__ using Magnitude = unsigned __int128;

// The mantissa is rescaled to the column's scale. Column scale 2 turns 1.5 (15, scale 1) into 150,
// while 1.234 is refused because its dropped digit 4 is not zero. Multiplying first checks that
// the 128-bit value cannot overflow.
void appendNumeric(std::string& key, const ColumnDef& col, const Decimal& d, bool ascending) {
  Magnitude m = d.mantissa;
  int scale = d.scale;
  constexpr Magnitude kTen = 10;
  while (scale < col.scale) {
    if (m > (~static_cast<Magnitude>(0)) / kTen) refuse(col, "valeur hors limites");
    m *= kTen;
    ++scale;
  }
  while (scale > col.scale) {
    if (m % kTen != 0) refuse(col, "valeur plus précise que la colonne");
    m /= kTen;
    --scale;
  }
  // A negative zero is encoded as positive, so −0 and 0 share a key.
  const bool negative = d.negative && m != 0;
  const size_t from = key.size();
  key.push_back(0);
  for (int i = 15; i >= 0; --i) key.push_back(static_cast<char>(static_cast<uint64_t>(m >> (8 * i)) & 0xFF));
  // The placeholder sign byte is inverted along with the magnitude but overwritten just after, so
  // the sign byte itself is never inverted.
  if (negative == ascending) invert(key, from);
  key[from] = static_cast<char>(negative ? 0x00 : 0xFF);
}

bool textSortOrderSupported(const ColumnDef& col, Version ver) {
  // Sort order 0 and kGeneralSortOrder are the only ones accepted.
  if (col.sortOrder != 0 && col.sortOrder != kGeneralSortOrder) return false;
  // Version 1 of the sort order is the 2010 "General", whose codes differ from the legacy ones.
  if (ver == Version::Jet4 && col.sortVersion != 0) return false;
  // Jet 3 text is converted to Windows-1252 before encoding, so only that code page, or 0, is
  // accepted.
  if (ver == Version::Jet3 && col.codePage != 0 && col.codePage != 1252) return false;
  return true;
}

// An empty string means the column can be encoded; any other result is the reason it cannot.
std::string typeProblem(const ColumnDef& col, Version ver) {
  switch (col.type) {
    case ColumnType::Memo:
    case ColumnType::OLE:
      return "les colonnes Mémo et OLE ne sont pas indexables";
    case ColumnType::Text:
      if (!textSortOrderSupported(col, ver)) return "ordre de tri du texte non pris en charge";
      return {};
    case ColumnType::Numeric:
      if (ver == Version::Jet3) return "type Décimal inconnu de Jet 3";
      return {};
    case ColumnType::Boolean:
    case ColumnType::Byte:
    case ColumnType::Integer:
    case ColumnType::Long:
    case ColumnType::Currency:
    case ColumnType::Single:
    case ColumnType::Double:
    case ColumnType::DateTime:
    case ColumnType::Binary:
    case ColumnType::Guid:
      return {};
    case ColumnType::Complex:
    case ColumnType::BigInt:
    case ColumnType::ExtDateTime:
      return "type de colonne d'Access 2007 ou plus récent, que Quillon n'écrit pas";
  }
  return "type de colonne inconnu";
}

// A value stored as anything other than int64_t is refused, and so is one out of range, such as
// 256 for a Byte column.
int64_t integerValue(const ColumnDef& col, const Value& v, int64_t lo, int64_t hi) {
  const int64_t* i = std::get_if<int64_t>(&v);
  if (!i) refuse(col, "la valeur n'est pas un nombre entier");
  if (*i < lo || *i > hi) refuse(col, "valeur hors limites");
  return *i;
}

}  // namespace

void appendColumnKey(std::string& key, const ColumnDef& col, const Value& v, bool ascending, Version ver) {
  if (const std::string problem = typeProblem(col, ver); !problem.empty()) refuse(col, problem);

  // Example: true ascending is 7F 00 and false is 7F FF. Descending, true is 80 FF and false is 80
  // 00.
  if (col.type == ColumnType::Boolean) {
    // Booleans are never null in a key: Null counts as false.
    const bool* b = std::get_if<bool>(&v);
    if (!b && !isNull(v)) refuse(col, "la valeur n'est pas booléenne");
    const bool value = b && *b;
    key.push_back(ascending ? kAscStart : kDescStart);
    key.push_back(value == ascending ? kTrue : kFalse);
    return;
  }
  if (isNull(v)) {
    // An ascending null (00) sorts before any part starting with 7F; a descending null (FF) sorts
    // after any part starting with 80.
    key.push_back(ascending ? kAscNull : kDescNull);
    return;
  }

  // Remembered so that the default case can drop the flag byte before refusing.
  const size_t flagAt = key.size();
  key.push_back(ascending ? kAscStart : kDescStart);
  switch (col.type) {
    case ColumnType::Byte: {
      const int64_t b = integerValue(col, v, 0, 255);
      // ~b inverts the whole int64_t, but only its low byte is kept.
      key.push_back(static_cast<char>(ascending ? b : ~b));
      break;
    }
    case ColumnType::Integer:
      appendInteger(key, integerValue(col, v, INT16_MIN, INT16_MAX), 2, ascending);
      break;
    case ColumnType::Long:
      appendInteger(key, integerValue(col, v, INT32_MIN, INT32_MAX), 4, ascending);
      break;
    case ColumnType::Currency: {
      const Currency* c = std::get_if<Currency>(&v);
      if (!c) refuse(col, "la valeur n'est pas monétaire");
      appendInteger(key, c->scaled, 8, ascending);
      break;
    }
    case ColumnType::Single: {
      float f = 0;
      if (const float* pf = std::get_if<float>(&v)) {
        f = *pf;
      } else if (const double* pd = std::get_if<double>(&v); pd && static_cast<double>(static_cast<float>(*pd)) == *pd) {
        f = static_cast<float>(*pd);
      } else {
        refuse(col, "la valeur n'est pas un réel simple");
      }
      appendFloat(key, std::bit_cast<uint32_t>(f), 4, ascending);
      break;
    }
    case ColumnType::Double:
    case ColumnType::DateTime: {
      double d = 0;
      if (const double* pd = std::get_if<double>(&v)) {
        d = *pd;
      } else if (const DateTime* dt = std::get_if<DateTime>(&v)) {
        // A date is keyed by its day count as a double, the same code a Double column uses.
        d = dt->days;
      } else if (const float* pf = std::get_if<float>(&v)) {
        d = *pf;
      } else {
        refuse(col, "la valeur n'est pas un nombre réel");
      }
      appendFloat(key, std::bit_cast<uint64_t>(d), 8, ascending);
      break;
    }
    case ColumnType::Guid: {
      const Guid* g = std::get_if<Guid>(&v);
      if (!g) refuse(col, "la valeur n'est pas un GUID");
      // Keys hold the GUID in its written order: the first three groups are stored
      // little-endian in the row.
      const auto& s = g->bytes;
      // Example: a first group stored 78 56 34 12 appears in the key as 12 34 56 78.
      const uint8_t ordered[16] = {s[3], s[2], s[1], s[0], s[5], s[4], s[7], s[6],
                                   s[8], s[9], s[10], s[11], s[12], s[13], s[14], s[15]};
      appendBinary(key, ordered, 16, ascending);
      break;
    }
    case ColumnType::Binary: {
      const Bytes* b = std::get_if<Bytes>(&v);
      if (!b) refuse(col, "la valeur n'est pas binaire");
      appendBinary(key, b->data(), b->size(), ascending);
      break;
    }
    case ColumnType::Numeric: {
      const Decimal* d = std::get_if<Decimal>(&v);
      if (!d) refuse(col, "la valeur n'est pas décimale");
      appendNumeric(key, col, *d, ascending);
      break;
    }
    case ColumnType::Text: {
      const std::string* s = std::get_if<std::string>(&v);
      if (!s) refuse(col, "la valeur n'est pas un texte");
      if (ver == Version::Jet3) {
        textkey::appendGeneral97(key, utf8ToCp1252(*s), ascending);
      } else {
        textkey::appendGeneralLegacy(key, utf8ToUtf16(*s), ascending);
      }
      break;
    }
    default:
      key.resize(flagAt);
      refuse(col, "type non indexable");
  }
}

// Each index column is matched to a table column by number with a linear search, and the row value
// is taken at that same position. The parts are concatenated with no separator. A missing column
// or a too-short row raises kCorrupt.
std::string encodeKey(const TableDef& t, const RealIndex& idx, const Row& row, Version ver) {
  std::string key;
  for (const IndexColumn& ic : idx.columns) {
    size_t pos = 0;
    while (pos < t.columns.size() && t.columns[pos].number != ic.columnNumber) ++pos;
    if (pos == t.columns.size() || pos >= row.size()) {
      throw Error(kCorrupt, "La table « " + t.name + " » a un index sur une colonne absente (n° " +
                                std::to_string(ic.columnNumber) + ").");
    }
    appendColumnKey(key, t.columns[pos], row[pos], ic.ascending, ver);
  }
  return key;
}

// Always ascending and without a flag byte; no sort-order check is made here.
std::string textSortKey(std::string_view utf8, Version ver) {
  std::string key;
  if (ver == Version::Jet3) {
    textkey::appendGeneral97(key, utf8ToCp1252(utf8), true);
  } else {
    textkey::appendGeneralLegacy(key, utf8ToUtf16(utf8), true);
  }
  return key;
}

// Only the column type and sort order are checked, so a value of the wrong kind or out of range
// can still be refused later by appendColumnKey. If several columns share a number, the last one
// found is checked.
bool canEncodeIndex(const TableDef& t, const RealIndex& idx, Version ver, std::string* why) {
  // Decided from the schema alone, so that a table is refused before any row is touched.
  for (const IndexColumn& ic : idx.columns) {
    const ColumnDef* col = nullptr;
    for (const ColumnDef& c : t.columns) {
      if (c.number == ic.columnNumber) col = &c;
    }
    if (!col) {
      if (why) *why = "colonne n° " + std::to_string(ic.columnNumber) + " absente";
      return false;
    }
    if (const std::string problem = typeProblem(*col, ver); !problem.empty()) {
      if (why) *why = "colonne « " + col->name + " » : " + problem;
      return false;
    }
  }
  return true;
}

}  // namespace jet
