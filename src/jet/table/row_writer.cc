#include "jet/table/row_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "jet/util/error.h"
#include "jet/util/text.h"

namespace jet {

namespace {

void putU16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

template <typename T>
void putLittle(Bytes& b, size_t at, T v) {
  // The engine runs on little-endian machines only (x86-64, ARM64), as the file is.
  std::memcpy(b.data() + at, &v, sizeof v);
}

template <typename T>
const T* as(const Value& v) {
  return std::get_if<T>(&v);
}

}  // namespace

size_t characterCount(const Format& format, std::string_view utf8) {
  return format.unicodeText ? utf8ToUtf16(utf8).size() : utf8ToCp1252(utf8).size();
}

// Jet 4 text: UCS-2LE, or, when the column's "Unicode compression" flag is set, the
// compressed form: FF FE, then one byte per character. Access also lets a 00 byte switch
// between one-byte and two-byte runs; the engine compresses only texts whose characters all
// lie in U+0001-U+00FF, which every reader accepts, and leaves the others plain.
Bytes RowWriter::encodeText(const Format& format, const ColumnDef& column, const std::string& utf8) {
  if (!format.unicodeText) {
    const std::string cp = utf8ToCp1252(utf8);
    return Bytes(cp.begin(), cp.end());
  }
  const std::u16string u = utf8ToUtf16(utf8);
  const bool compressible =
      column.compressedUnicode && u.size() > 2 && u.size() <= Format::kMaxCompressedUnicodeChars &&
      std::all_of(u.begin(), u.end(), [](char16_t c) { return c >= 0x01 && c <= 0xFF; });
  Bytes out;
  if (compressible) {
    out.reserve(u.size() + 2);
    out.push_back(0xFF);
    out.push_back(0xFE);
    for (char16_t c : u) out.push_back(static_cast<uint8_t>(c));
  } else {
    out.reserve(u.size() * 2);
    for (char16_t c : u) {
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
  }
  return out;
}

RowWriter::RowWriter(const Format& format, const TableDef& table, std::string baseName)
    : format_(format), table_(table), baseName_(std::move(baseName)) {
  bool anyVariable = false;
  for (const ColumnDef& c : table_.columns) {
    if (c.fixed()) {
      if (c.type != ColumnType::Boolean)
        fixedAreaSize_ = std::max<uint32_t>(fixedAreaSize_, c.fixedOffset + c.size);
    } else {
      anyVariable = true;
      varSlots_ = std::max<uint32_t>(varSlots_, c.varIndex + 1u);
    }
  }
  if (anyVariable) varSlots_ = std::max<uint32_t>(varSlots_, table_.varColumns);
}

void RowWriter::fail(int number, const ColumnDef* column, const std::string& what) const {
  std::string msg = "Base « " + baseName_ + " », table « " + table_.name + " »";
  if (column) msg += ", champ « " + column->name + " »";
  throw Error(number, msg + " : " + what);
}

// Fixed-length values, little-endian, at full width:
//   Byte u8 | Integer i16 | Long i32 | Currency i64 (× 10 000) | Single f32 | Double f64 |
//   Date/Time f64 (days since 1899-12-30) | GUID 16 bytes as stored |
//   Numeric (Jet 4): u8 sign (0x80 negative), then the 128-bit mantissa as four 32-bit
//   words, most significant word first, each word little-endian.
Bytes RowWriter::encodeFixed(const ColumnDef& column, const Value& value) const {
  Bytes b(column.size, 0);
  auto need = [&](size_t n) {
    if (b.size() < n) fail(kCorrupt, &column, "taille de champ incohérente dans la définition de la table");
  };
  auto integer = [&](int64_t lo, int64_t hi) -> int64_t {
    const int64_t* v = as<int64_t>(value);
    if (!v) fail(kTypeMismatch, &column, "un nombre entier est attendu");
    if (*v < lo || *v > hi) fail(kNumericOverflow, &column, "valeur hors des limites du champ");
    return *v;
  };
  switch (column.type) {
    case ColumnType::Byte:
      need(1);
      b[0] = static_cast<uint8_t>(integer(0, 255));
      break;
    case ColumnType::Integer:
      need(2);
      putLittle(b, 0, static_cast<int16_t>(integer(-32768, 32767)));
      break;
    case ColumnType::Long:
      need(4);
      putLittle(b, 0, static_cast<int32_t>(integer(std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max())));
      break;
    case ColumnType::Currency: {
      need(8);
      const Currency* v = as<Currency>(value);
      if (!v) fail(kTypeMismatch, &column, "une valeur monétaire est attendue");
      putLittle(b, 0, v->scaled);
      break;
    }
    case ColumnType::Single: {
      need(4);
      const float* v = as<float>(value);
      if (!v) fail(kTypeMismatch, &column, "un réel simple est attendu");
      putLittle(b, 0, *v);
      break;
    }
    case ColumnType::Double: {
      need(8);
      const double* v = as<double>(value);
      if (!v) fail(kTypeMismatch, &column, "un réel double est attendu");
      putLittle(b, 0, *v);
      break;
    }
    case ColumnType::DateTime: {
      need(8);
      const DateTime* v = as<DateTime>(value);
      if (!v) fail(kTypeMismatch, &column, "une date est attendue");
      putLittle(b, 0, v->days);
      break;
    }
    case ColumnType::Guid: {
      need(16);
      const Guid* v = as<Guid>(value);
      if (!v) fail(kTypeMismatch, &column, "un identifiant GUID est attendu");
      std::copy(v->bytes.begin(), v->bytes.end(), b.begin());
      break;
    }
    case ColumnType::Numeric: {
      need(17);
      const Decimal* v = as<Decimal>(value);
      if (!v) fail(kTypeMismatch, &column, "un nombre décimal est attendu");
      b[0] = v->negative && v->mantissa != 0 ? 0x80 : 0x00;
      for (int word = 0; word < 4; ++word) {
        const auto w = static_cast<uint32_t>(v->mantissa >> (32 * (3 - word)));
        putLittle(b, 1 + 4 * word, w);
      }
      break;
    }
    default:
      // Text, Binary, Memo and OLE are variable in every base Access makes; a "fixed" one
      // (Jet 4's fixed-width text) is padded like Access pads it: text with spaces.
      if (column.type == ColumnType::Text) {
        const std::string* s = as<std::string>(value);
        if (!s) fail(kTypeMismatch, &column, "un texte est attendu");
        Bytes t = encodeText(format_, ColumnDef{}, *s);  // plain, never compressed
        if (t.size() > b.size()) fail(kFieldTooSmall, &column, "texte trop long pour le champ");
        std::copy(t.begin(), t.end(), b.begin());
        for (size_t i = t.size(); i < b.size(); i += format_.unicodeText ? 2 : 1) b[i] = ' ';
      } else if (const Bytes* v = as<Bytes>(value)) {
        // Binary, and the types only Access's own tables use, kept as the bytes they were.
        if (v->size() > b.size()) fail(kFieldTooSmall, &column, "valeur trop longue pour le champ");
        std::copy(v->begin(), v->end(), b.begin());
      } else {
        fail(column.type == ColumnType::Binary ? kTypeMismatch : kNotSupported, &column,
             std::string("type de champ non pris en charge : ") + typeName(column.type));
      }
  }
  return b;
}

Bytes RowWriter::encodeVariable(const ColumnDef& column, const Value& value) const {
  switch (column.type) {
    case ColumnType::Text: {
      const std::string* s = as<std::string>(value);
      if (!s) fail(kTypeMismatch, &column, "un texte est attendu");
      const size_t maxChars = format_.unicodeText ? column.size / 2u : column.size;
      if (characterCount(format_, *s) > maxChars) fail(kFieldTooSmall, &column, "texte trop long pour le champ");
      return encodeText(format_, column, *s);
    }
    case ColumnType::Binary: {
      const Bytes* v = as<Bytes>(value);
      if (!v) fail(kTypeMismatch, &column, "une valeur binaire est attendue");
      if (v->size() > column.size) fail(kFieldTooSmall, &column, "valeur trop longue pour le champ");
      return *v;
    }
    case ColumnType::Memo: {
      const std::string* s = as<std::string>(value);
      if (!s) fail(kTypeMismatch, &column, "un texte est attendu");
      return encodeText(format_, column, *s);
    }
    case ColumnType::OLE: {
      const Bytes* v = as<Bytes>(value);
      if (!v) fail(kTypeMismatch, &column, "une valeur binaire est attendue");
      return *v;
    }
    default:
      // The types only Access's own tables use come back as the bytes they were.
      if (const Bytes* v = as<Bytes>(value)) return *v;
      // A fixed type in the variable area (never made by Access) is stored at its width.
      return encodeFixed(column, value);
  }
}

namespace {

// 12-byte long-value definition for data kept in the row itself:
//   u32 length | 0x80000000, u32 0 (no LVAL row), u32 0, then the data.
Bytes inlineLongValue(const Bytes& data) {
  Bytes b(Format::kLongValueDefSize, 0);
  putLittle(b, 0, static_cast<uint32_t>(data.size()) | Format::kLongValueInline);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

}  // namespace

Bytes RowWriter::encode(const Row& row, LongValueSink* longValues) const {
  if (row.size() != table_.columns.size())
    fail(kTypeMismatch, nullptr, "nombre de valeurs différent du nombre de champs");

  // Variable data per slot of the variable table; long values first tried inline.
  std::vector<Bytes> varData(varSlots_);
  std::vector<Bytes> longData(table_.columns.size());
  std::vector<size_t> longColumns;
  for (size_t i = 0; i < table_.columns.size(); ++i) {
    const ColumnDef& c = table_.columns[i];
    if (c.fixed() || isNull(row[i])) continue;
    if (c.isLongValue()) {
      longData[i] = encodeVariable(c, row[i]);
      longColumns.push_back(i);
      if (longData[i].size() > Format::kMaxInlineLongValue) {
        if (!longValues) fail(kNotSupported, &c, "aucun stockage pour les valeurs longues");
        const LongValueDef def = longValues->storeLongValue(c, longData[i]);
        varData[c.varIndex] = Bytes(def.begin(), def.end());
      } else {
        varData[c.varIndex] = inlineLongValue(longData[i]);
      }
    } else {
      varData[c.varIndex] = encodeVariable(c, row[i]);
    }
  }
  Bytes out = layout(row, varData);
  if (out.size() <= format_.maxRowSize) return out;

  // Too large with its short long values inline: move them out, largest first, until it fits.
  std::sort(longColumns.begin(), longColumns.end(),
            [&](size_t a, size_t b) { return longData[a].size() > longData[b].size(); });
  for (size_t i : longColumns) {
    const ColumnDef& c = table_.columns[i];
    if (varData[c.varIndex].size() == Format::kLongValueDefSize) continue;  // already outside
    if (!longValues) fail(kNotSupported, &c, "aucun stockage pour les valeurs longues");
    const LongValueDef def = longValues->storeLongValue(c, longData[i]);
    varData[c.varIndex] = Bytes(def.begin(), def.end());
    out = layout(row, varData);
    if (out.size() <= format_.maxRowSize) return out;
  }
  fail(kRecordTooLarge, nullptr, "enregistrement trop grand pour une page");
}

// Row layout, forward in the page (all offsets from the row's first byte):
//
//   Jet 4:  | u16 column count | fixed area | variable data | u16 end of data |
//           | u16 offset of var[n-1] ... u16 offset of var[0] | u16 n | null mask |
//
//   Jet 3:  | u8 column count | fixed area | variable data | u8 end of data |
//           | u8 offset of var[n-1] ... u8 offset of var[0] |
//           | jump[j-1] ... jump[0] | u8 n | null mask |
//
// The column count is the table's highest column number + 1 (deleted columns included);
// the null mask has a bit per column number, set when the value is present (a Boolean's
// bit is its value, and it has no bytes elsewhere). The fixed area is written at full
// width whatever is Null, each value at its column's own offset. A table without variable
// columns ends with the fixed area and the null mask: no table at all.
//
// Jet 3 offsets are one byte: jump[k] is the number of the first variable-table entry
// (end of data counted as entry n) whose offset is at least (k + 1) × 256. A reader takes
// the number of jump bytes from the row length, (length - 1) / 256; when the trailer alone
// pushes the row past a 256-byte boundary, the missing entries are dummies (0xFF).
Bytes RowWriter::layout(const Row& row, const std::vector<Bytes>& varData) const {
  const uint32_t countSize = format_.rowCountSize;
  const uint32_t maskSize = (table_.maxColumns + 7u) / 8u;
  Bytes mask(maskSize, 0);
  for (size_t i = 0; i < table_.columns.size(); ++i) {
    const ColumnDef& c = table_.columns[i];
    if (c.number >= table_.maxColumns) fail(kCorrupt, &c, "numéro de champ incohérent");
    bool set = !isNull(row[i]);
    if (c.type == ColumnType::Boolean) {
      const bool* v = as<bool>(row[i]);
      if (!v && set) fail(kTypeMismatch, &c, "une valeur Oui/Non est attendue");
      set = v && *v;
    }
    if (set) mask[c.number / 8] |= static_cast<uint8_t>(1u << (c.number % 8));
  }

  Bytes out(countSize + fixedAreaSize_, 0);
  if (countSize == 1)
    out[0] = static_cast<uint8_t>(table_.maxColumns);
  else
    putU16(out, 0, table_.maxColumns);
  for (size_t i = 0; i < table_.columns.size(); ++i) {
    const ColumnDef& c = table_.columns[i];
    if (!c.fixed() || c.type == ColumnType::Boolean || isNull(row[i])) continue;
    const Bytes v = encodeFixed(c, row[i]);
    std::copy(v.begin(), v.end(), out.begin() + countSize + c.fixedOffset);
  }
  if (varSlots_ == 0) {
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
  }

  std::vector<uint32_t> offsets(varSlots_ + 1);  // entry n = end of data
  for (uint32_t s = 0; s < varSlots_; ++s) {
    offsets[s] = static_cast<uint32_t>(out.size());
    out.insert(out.end(), varData[s].begin(), varData[s].end());
  }
  offsets[varSlots_] = static_cast<uint32_t>(out.size());
  if (out.size() > format_.maxRowSize) fail(kRecordTooLarge, nullptr, "enregistrement trop grand pour une page");

  if (format_.rowVarOffsetSize == 2) {
    for (uint32_t s = varSlots_ + 1; s-- > 0;) {
      out.push_back(static_cast<uint8_t>(offsets[s]));
      out.push_back(static_cast<uint8_t>(offsets[s] >> 8));
    }
    out.push_back(static_cast<uint8_t>(varSlots_));
    out.push_back(static_cast<uint8_t>(varSlots_ >> 8));
  } else {
    for (uint32_t s = varSlots_ + 1; s-- > 0;) out.push_back(static_cast<uint8_t>(offsets[s]));
    // Real jumps: one per 256-byte boundary below the end of data.
    std::vector<uint8_t> jumps;
    const uint32_t eod = offsets[varSlots_];
    for (uint32_t k = 0; k < eod / 256; ++k) {
      uint32_t first = 0;
      while (offsets[first] < (k + 1) * 256) ++first;
      jumps.push_back(static_cast<uint8_t>(first));
    }
    size_t total = out.size() + jumps.size() + 1 + maskSize;
    while ((total - 1) / 256 > jumps.size()) {
      jumps.push_back(0xFF);
      ++total;
    }
    for (size_t k = jumps.size(); k-- > 0;) out.push_back(jumps[k]);
    out.push_back(static_cast<uint8_t>(varSlots_));
  }
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

}  // namespace jet
