#include "jet/table/row_reader.h"

#include <algorithm>

#include "jet/table/data_page.h"
#include "jet/table/tdef.h"
#include "jet/util/coding.h"
#include "jet/util/damage.h"

namespace jet {

RowReader::RowReader(PageSource& src, const TableDef& table, CodePageDecoder& codePage)
    : src_(src), f_(src.format()), table_(table), codePage_(codePage) {
  for (const ColumnDef& c : table.columns) fixedSizes_.push_back(fixedSize(c));
}

void RowReader::damaged(uint32_t page, const char* what) const {
  throwDamaged(src_.baseName(), page, what, table_.name);
}

// Row layout, from its start: column count (u8 Jet 3 / u16 Jet 4), the fixed area (each
// fixed column at its own offset: deleted columns leave stale bytes), the variable data,
// then from the row's end backwards: the null mask ((count + 7) / 8 bytes, bit set = has a
// value; a Boolean's bit is its value), the variable column count (u8 / u16), and the
// variable offset table, entry 0 nearest the count, one more entry than columns (the end
// of the variable data).
// Jet 3 offsets are single bytes: between the count and the offset table sits a jump table of
// (rowLength - 1) / 256 bytes, each naming the variable column from which offsets gain
// another 256. The last jump is unused when the offset table itself lies below that boundary.
void RowReader::decode(std::span<const uint8_t> row, uint32_t page, Row& out) {
  rowPage_ = page;
  const size_t len = row.size();
  const uint8_t* p = row.data();
  const uint32_t cs = f_.rowCountSize;
  if (len < 2 * cs) damaged(page, "ligne tronquée");
  const uint32_t columns = cs == 1 ? p[0] : u16(p);
  const size_t maskLen = (size_t(columns) + 7) / 8;
  if (len < 2 * cs + maskLen) damaged(page, "masque des valeurs nulles hors de la ligne");
  const uint8_t* mask = p + len - maskLen;
  // A table that has never had a variable-length column stores no variable count and no
  // offset table: the fixed area runs up to the null mask.
  if (table_.varColumns == 0) {
    decodeColumns(row, page, columns, mask, 0, len - maskLen, out);
    return;
  }
  const size_t countPos = len - maskLen - cs;
  const uint32_t varCount = cs == 1 ? p[countPos] : u16(p + countPos);
  // Only as many offsets as the row could hold are ever read.
  if (size_t(varCount) + 1 > len) damaged(page, "nombre de colonnes variables incohérent");
  varOffsets_.resize(varCount + 1);
  if (cs == 1) {
    size_t jumps = (len - 1) / 256;
    if (countPos < jumps + varCount + 1 + cs) damaged(page, "table des positions hors de la ligne");
    const size_t tablePos = countPos - jumps - 1;  // entry 0
    if ((tablePos - varCount) / 256 < jumps) --jumps;
    size_t used = 0;
    for (uint32_t i = 0; i <= varCount; ++i) {
      while (used < jumps && p[countPos - 1 - used] == i) ++used;
      varOffsets_[i] = uint16_t(p[tablePos - i] + 256 * used);
    }
  } else {
    if (countPos < 2 * (size_t(varCount) + 1) + cs) damaged(page, "table des positions hors de la ligne");
    for (uint32_t i = 0; i <= varCount; ++i) varOffsets_[i] = u16(p + countPos - 2 * (i + 1));
  }
  const size_t varEnd = cs == 1 ? countPos - (len - 1) / 256 - varCount - 1 : countPos - 2 * (varCount + 1);
  decodeColumns(row, page, columns, mask, varCount, varEnd, out);
}

void RowReader::decodeColumns(std::span<const uint8_t> row, uint32_t page, uint32_t columns,
                              const uint8_t* mask, uint32_t varCount, size_t varEnd, Row& out) {
  const uint8_t* p = row.data();
  const uint32_t cs = f_.rowCountSize;
  out.resize(table_.columns.size());
  for (size_t i = 0; i < table_.columns.size(); ++i) {
    const ColumnDef& c = table_.columns[i];
    Value& v = out[i];
    const bool present = c.number < columns;
    const bool notNull = present && (mask[c.number / 8] >> (c.number % 8)) & 1;
    if (c.type == ColumnType::Boolean && !c.calculated) {
      v = present ? Value(notNull) : Value();
      continue;
    }
    if (!notNull) {
      v = Value();
      continue;
    }
    if (c.fixed()) {
      const uint32_t size = fixedSizes_[i];
      const size_t at = cs + size_t(c.fixedOffset);
      if (size == 0 || at + size > varEnd) damaged(page, "colonne fixe hors de la ligne");
      v = decodeFixed(c, p + at);
    } else {
      if (c.varIndex >= varCount) {
        v = Value();
        continue;
      }
      const uint16_t a = varOffsets_[c.varIndex], b = varOffsets_[c.varIndex + 1];
      if (a > b || b > varEnd || a < cs) damaged(page, "colonne variable hors de la ligne");
      v = c.calculated ? decodeCalculated(c, row.subspan(a, b - a), page)
                       : decodeVariable(c, row.subspan(a, b - a), page);
    }
  }
}

Value RowReader::decodeFixed(const ColumnDef& c, const uint8_t* p) {
  switch (c.type) {
    case ColumnType::Byte: return int64_t(p[0]);
    case ColumnType::Integer: return int64_t(int16_t(u16(p)));
    case ColumnType::Long: return int64_t(int32_t(u32(p)));
    case ColumnType::Currency: return Currency{int64_t(u64(p))};
    case ColumnType::Single: return f32(p);
    case ColumnType::Double: return f64(p);
    case ColumnType::DateTime: return DateTime{f64(p)};
    case ColumnType::Guid: {
      Guid g;
      std::copy(p, p + 16, g.bytes.begin());
      return g;
    }
    case ColumnType::Numeric: {
      // u8 sign (0x80 negative), then four u32 little-endian words, most significant first.
      Decimal d;
      d.negative = (p[0] & 0x80) != 0;
      d.precision = c.precision;
      d.scale = c.scale;
      for (int k = 0; k < 4; ++k) d.mantissa = (d.mantissa << 32) | u32(p + 1 + 4 * k);
      return d;
    }
    case ColumnType::Text: return decodeText({p, fixedSizes_[&c - table_.columns.data()]});
    case ColumnType::Complex: return int64_t(u32(p));  // the key; the database puts the values in
    case ColumnType::BigInt: return int64_t(u64(p));
    case ColumnType::ExtDateTime: {
      const auto d = readExtendedDate({p, fixedTypeSize(ColumnType::ExtDateTime)});
      if (!d) damaged(rowPage_, "date étendue illisible");
      return *d;
    }
    default: return Bytes(p, p + fixedSizes_[&c - table_.columns.data()]);
  }
}

// ACE extended date and time: 42 bytes of ASCII text, "<19 digits: days since 0001-01-01>:
// <12 digits: seconds since midnight><7 digits: 100 ns units>" then ":7" and a zero byte.
std::optional<ExtendedDate> readExtendedDate(std::span<const uint8_t> b) {
  if (b.size() < 39 || b[19] != ':') return std::nullopt;
  auto digits = [&](size_t from, size_t count, int64_t& out) {
    out = 0;
    for (size_t i = from; i < from + count; ++i) {
      if (b[i] < '0' || b[i] > '9') return false;
      out = out * 10 + (b[i] - '0');
    }
    return true;
  };
  ExtendedDate d;
  int64_t ticks = 0;
  if (!digits(0, 19, d.days) || !digits(20, 12, d.seconds) || !digits(32, 7, ticks)) return std::nullopt;
  // 9999-12-31 is day 3 652 058; a day has 86 400 seconds.
  if (d.days > 3652058 || d.seconds >= 86400) return std::nullopt;
  d.ticks = uint32_t(ticks);
  return d;
}

// A calculated column (ACE 2010+) stores its last result wrapped: 16 bytes the engine does not
// read, u32 length of the result, the result, then 3 more bytes. A Memo result is a long value
// whose bytes are so wrapped; a Boolean result is a byte (0 false), not a null-mask bit.
//   Decimal result: u16 length of what follows it, u8 scale, u8 sign (non-zero: negative), then
//   the magnitude in whole 4-byte words (16 bytes at most): when their count is odd the first
//   word stands alone, then 8-byte pairs, each a little-endian 64-bit number, most significant first.
Value RowReader::decodeCalculated(const ColumnDef& c, std::span<const uint8_t> data, uint32_t page) {
  constexpr size_t kLengthAt = 16, kResultAt = 20;
  std::vector<uint8_t> memo;
  if (c.type == ColumnType::Memo) {
    memo = longValue(data, page);
    data = memo;
  }
  if (data.size() >= kResultAt) {
    const size_t length = u32(data.data() + kLengthAt);
    // No result stored: the expression gave Null.
    if (length == 0 && c.type != ColumnType::Text && c.type != ColumnType::Memo) return Value();
    data = data.subspan(kResultAt, std::min(length, data.size() - kResultAt));
  }
  switch (c.type) {
    case ColumnType::Text:
    case ColumnType::Memo: return decodeText(data);
    case ColumnType::Boolean:
      if (data.empty()) return Value();
      return data[0] != 0;
    case ColumnType::Numeric: {
      if (data.size() < 4) damaged(page, "valeur calculée tronquée");
      const size_t stated = u16(data.data());
      size_t n = (stated > 0 ? std::min(stated, data.size()) : data.size()) - 2;
      n = std::min<size_t>(n / 4 * 4, 16);
      if (n > data.size() - 4) n = (data.size() - 4) / 4 * 4;
      Decimal d;
      d.precision = 28;
      d.scale = data[2];
      d.negative = data[3] != 0;
      const uint8_t* p = data.data() + 4;
      size_t at = 0;
      if (n % 8 != 0) {
        d.mantissa = u32(p);
        at = 4;
      }
      for (; at + 8 <= n; at += 8) d.mantissa = (d.mantissa << 64) | u64(p + at);
      if (d.scale > 28) damaged(page, "valeur calculée illisible");
      return d;
    }
    default:
      if (data.size() < fixedTypeSize(c.type)) damaged(page, "valeur calculée tronquée");
      return decodeFixed(c, data.data());
  }
}

Value RowReader::decodeVariable(const ColumnDef& c, std::span<const uint8_t> data, uint32_t page) {
  switch (c.type) {
    case ColumnType::Text: return decodeText(data);
    case ColumnType::Binary: return Bytes(data.begin(), data.end());
    case ColumnType::Memo: {
      std::vector<uint8_t> bytes = longValue(data, page);
      return decodeText(bytes);
    }
    case ColumnType::OLE: return longValue(data, page);
    case ColumnType::Numeric:
    case ColumnType::Guid:
    case ColumnType::Currency:
    case ColumnType::Double:
    case ColumnType::DateTime:
    case ColumnType::Long:
    case ColumnType::Single:
    case ColumnType::Integer:
    case ColumnType::Byte:
    case ColumnType::Complex:
    case ColumnType::BigInt:
    case ColumnType::ExtDateTime:
      // A fixed-size type stored as variable: read it when the bytes are all there.
      if (data.size() < fixedSize(c)) damaged(page, "valeur tronquée");
      return decodeFixed(c, data.data());
    default: return Bytes(data.begin(), data.end());  // Binary, and types only the engine uses
  }
}

std::string RowReader::decodeText(std::span<const uint8_t> data) {
  return f_.unicodeText ? decodeUcs2Text(data) : codePage_.decode(data);
}

// Long value field: u32 length (top bits 0x80 the data follows inline, 0x40 it fills one
// LVAL row, 0 it runs over a chain of LVAL rows), u8 row + 3-byte page of the first LVAL
// row, u32 unused. Chain rows start with the next row's address (u8 row + 3-byte page).
std::vector<uint8_t> RowReader::longValue(std::span<const uint8_t> field, uint32_t page) {
  if (field.empty()) return {};
  if (field.size() < Format::kLongValueDefSize) damaged(page, "définition de valeur longue tronquée");
  const uint32_t head = u32(field.data());
  const uint32_t length = head & Format::kLongValueLengthMask;
  const uint32_t kind = head & Format::kLongValueTypeMask;
  if (kind == Format::kLongValueInline) {
    if (length > field.size() - Format::kLongValueDefSize) damaged(page, "valeur longue tronquée");
    auto d = field.subspan(Format::kLongValueDefSize, length);
    return std::vector<uint8_t>(d.begin(), d.end());
  }
  // Nothing longer than the file can be stored in it.
  if (uint64_t(length) > uint64_t(src_.pageCount()) * f_.pageSize) damaged(page, "longueur de valeur longue impossible");
  uint32_t row = field[4];
  uint32_t lvPage = u24(&field[5]);
  if (kind == Format::kLongValueSingle) {
    auto d = rowAt(src_, lvPage, row, table_.name);
    if (length > d.size()) damaged(lvPage, "valeur longue tronquée");
    return std::vector<uint8_t>(d.begin(), d.begin() + length);
  }
  if (kind != 0) damaged(page, "type de valeur longue inconnu");
  std::vector<uint8_t> out;
  out.reserve(length);
  while (out.size() < length) {
    if (lvPage == 0) damaged(page, "chaîne de valeur longue interrompue");
    auto d = rowAt(src_, lvPage, row, table_.name);
    if (d.size() <= Format::kLongValueChainHeader) damaged(lvPage, "maillon de valeur longue vide");
    const size_t take = std::min<size_t>(d.size() - Format::kLongValueChainHeader, length - out.size());
    out.insert(out.end(), d.begin() + Format::kLongValueChainHeader, d.begin() + Format::kLongValueChainHeader + take);
    row = d[0];
    lvPage = u24(&d[1]);
  }
  return out;
}

void RowReader::scan(const std::function<bool(const Row&)>& fn) {
  const std::vector<uint32_t> pages = usageMapPages(src_, table_.ownedPages, table_.name);
  Row row;
  for (uint32_t n : pages) {
    auto p = src_.page(n);
    // The map may still list pages the table has given up; only its own data pages count.
    if (p[0] != Format::kPageData || u32(&p[Format::kOffsetDataTdefPage]) != table_.tdefPage) continue;
    const uint32_t count = rowCount(src_, p, n, table_.name);
    for (uint32_t r = 0; r < count; ++r) {
      RowSlot s = rowSlot(src_, p, n, r, table_.name);
      if (s.deleted()) continue;
      if (s.moved()) {
        if (s.bytes.size() < 4) damaged(n, "pointeur de ligne déplacée tronqué");
        const uint32_t targetPage = u24(&s.bytes[1]);
        decode(rowAt(src_, targetPage, s.bytes[0], table_.name), targetPage, row);
      } else {
        decode(s.bytes, n, row);
      }
      if (!fn(row)) return;
    }
  }
}

}  // namespace jet
