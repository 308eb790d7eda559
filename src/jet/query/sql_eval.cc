#include "jet/query/sql_eval.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>

#include "jet/index/index_key.h"
#include "jet/util/error.h"
#include "jet/util/vb_text.h"

namespace jet::sql {

namespace {

// An ACE multi-value or attachment field reads as the text of its values.
bool isTextType(ColumnType t) { return t == ColumnType::Text || t == ColumnType::Memo || t == ColumnType::Complex; }
bool isExactType(ColumnType t) { return t == ColumnType::Currency || t == ColumnType::Numeric; }
bool isBinaryType(ColumnType t) { return t == ColumnType::Binary || t == ColumnType::OLE; }

[[noreturn]] void typeMismatch() {
  throw Error(kTypeMismatch, "Type de données incompatible dans l'expression du critère.");
}

// The number a field of a numeric, boolean or date type holds, as Jet compares it: True is -1,
// a date its day number.
std::optional<double> numberOf(const Value& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? -1.0 : 0.0;
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* f = std::get_if<float>(&v)) return static_cast<double>(*f);
  if (const auto* t = std::get_if<DateTime>(&v)) return t->days;
  if (const auto* e = std::get_if<ExtendedDate>(&v)) return extendedDateDays(*e);
  return std::nullopt;
}

std::optional<ExactNumber> exactOfValue(const Value& v) {
  if (const auto* c = std::get_if<Currency>(&v)) return exactOf(*c);
  if (const auto* d = std::get_if<Decimal>(&v)) return exactOf(*d);
  return std::nullopt;
}

ExactNumber exactOfDouble(double d) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return parseExactNumber(std::string_view(buf, static_cast<size_t>(r.ptr - buf))).value_or(ExactNumber{});
}

template <typename T>
std::optional<int> compareNumbers(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) return std::nullopt;
  return a < b ? -1 : a > b ? 1 : 0;
}

int compareBytes(std::string_view a, std::string_view b) {
  const int c = a.compare(b);  // char_traits<char> compares as unsigned bytes
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::string_view bytesOf(const Value& v) {
  if (const auto* b = std::get_if<Bytes>(&v))
    return {reinterpret_cast<const char*>(b->data()), b->size()};
  if (const auto* g = std::get_if<Guid>(&v))
    return {reinterpret_cast<const char*>(g->bytes.data()), g->bytes.size()};
  return {};
}

bool applies(Op op, int cmp) {
  switch (op) {
    case Op::Eq: return cmp == 0;
    case Op::Ne: return cmp != 0;
    case Op::Lt: return cmp < 0;
    case Op::Gt: return cmp > 0;
    case Op::Le: return cmp <= 0;
    case Op::Ge: return cmp >= 0;
    case Op::Like: break;
  }
  return false;
}

// Past this many characters a text key says nothing more.
constexpr size_t kKeyChars = 255;

// Bytes of the first `n` characters of a UTF-8 text (all of it when shorter).
size_t prefixBytes(std::string_view s, size_t n) {
  size_t i = 0;
  for (; i < s.size() && n > 0; --n) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

// Texts compared in the General order, by sort key. A key covers 255 characters, so longer
// texts (Memo) that tie go on with the next 255, and a Memo equal to a literal on its first
// 255 characters only is not taken as equal.
int compareText(std::string_view a, std::string_view b, const std::string& bKey, Version version) {
  int c = compareBytes(textSortKey(a, version), bKey);
  while (c == 0 && (a.size() > kKeyChars || b.size() > kKeyChars)) {
    const size_t na = prefixBytes(a, kKeyChars), nb = prefixBytes(b, kKeyChars);
    if (na == a.size() && nb == b.size()) break;
    a.remove_prefix(na);
    b.remove_prefix(nb);
    c = compareBytes(textSortKey(a, version), textSortKey(b, version));
  }
  return c;
}

std::string nameKey(const std::string& name) {
  const std::u32string folded = foldedCodePoints(name);
  return std::string(reinterpret_cast<const char*>(folded.data()), folded.size() * sizeof(char32_t));
}

}  // namespace

int findField(const TableDef& table, const std::string& name) {
  const std::string key = nameKey(name);
  for (size_t i = 0; i < table.columns.size(); ++i)
    if (nameKey(table.columns[i].name) == key) return static_cast<int>(i);
  return -1;
}

struct BoundSelect::Test {
  enum Kind { TextKey, TextAsDate, Number, Single, Exact, GuidBytes, Like } kind = TextKey;
  int column = 0;
  Op op = Op::Eq;
  std::string text;        // TextKey: the value
  std::string key;         // TextKey: sort key of the value; GuidBytes: the 16 bytes
  double number = 0;       // Number, TextAsDate
  float single = 0;        // Single
  ExactNumber exact;       // Exact
  std::optional<LikePattern> like;
};

namespace {

using Test = BoundSelect::Test;

// Ties a condition's value to its field's type: Jet converts the text to the field's type,
// and a text that does not convert is its error 3464.
Test bindCondition(const Condition& c, int column, const ColumnDef& col, Version version) {
  Test t;
  t.column = column;
  t.op = c.op;
  const ColumnType type = col.type;
  if (isBinaryType(type)) typeMismatch();

  std::optional<DateTime> date;
  if (c.value.kind == Literal::CvDate) {
    date = parseVbDate(c.value.text);
    if (!date) typeMismatch();
  }

  if (c.op == Op::Like) {
    // LIKE compares the field's text, whatever its type; CVDATE gives its date as text.
    t.kind = Test::Like;
    t.like.emplace(date ? vbDateText(*date) : c.value.text);
    return t;
  }

  if (isTextType(type)) {
    if (date) {
      // A date typed in the filter against a text field (dates kept as text, as some school
      // programs do): each row's text is read as a date, and a row that holds no date does
      // not match, rather than comparing "15/03/2000" with "01/09/1999" letter by letter.
      t.kind = Test::TextAsDate;
      t.number = date->days;
    } else {
      t.kind = Test::TextKey;
      t.text = c.value.text;
      t.key = textSortKey(c.value.text, version);
    }
    return t;
  }

  if (type == ColumnType::Guid) {
    if (c.value.kind != Literal::Text) typeMismatch();
    auto g = parseGuidText(c.value.text);
    if (!g) typeMismatch();
    t.kind = Test::GuidBytes;
    t.key.assign(reinterpret_cast<const char*>(g->bytes.data()), g->bytes.size());
    return t;
  }

  if (isExactType(type)) {
    t.kind = Test::Exact;
    if (date) {
      t.exact = exactOfDouble(date->days);
    } else {
      auto n = parseExactNumber(c.value.text);
      if (!n) typeMismatch();
      t.exact = *n;
    }
    return t;
  }

  // Boolean, whole numbers, Single, Double, Date/Time.
  double number = 0;
  if (date) {
    number = date->days;
  } else if ((type == ColumnType::DateTime || type == ColumnType::ExtDateTime) && c.value.kind == Literal::Text) {
    auto d = parseVbDate(c.value.text);
    if (!d) typeMismatch();
    number = d->days;
  } else if (type == ColumnType::Boolean && c.value.kind == Literal::Text) {
    auto b = parseVbBoolean(c.value.text);
    if (!b) typeMismatch();
    number = *b ? -1.0 : 0.0;
  } else {
    auto n = parseVbNumber(c.value.text);
    if (!n) typeMismatch();
    number = *n;
  }
  if (type == ColumnType::Single) {
    // Compared as a Single, so that '0,1' finds the Single 0.1 the field holds.
    t.kind = Test::Single;
    t.single = static_cast<float>(number);
  } else {
    t.kind = Test::Number;
    t.number = number;
  }
  return t;
}

bool testRow(const Test& t, const Row& row, Version version) {
  if (static_cast<size_t>(t.column) >= row.size()) return false;
  const Value& v = row[static_cast<size_t>(t.column)];
  if (isNull(v)) return false;  // Null matches no comparison, <> included
  std::optional<int> cmp;
  switch (t.kind) {
    case Test::Like: {
      if (const auto* s = std::get_if<std::string>(&v)) return t.like->matches(*s);
      return t.like->matches(vbText(v));
    }
    case Test::TextKey:
      if (const auto* s = std::get_if<std::string>(&v)) cmp = compareText(*s, t.text, t.key, version);
      break;
    case Test::TextAsDate:
      if (const auto* s = std::get_if<std::string>(&v)) {
        if (auto d = parseVbDate(*s)) cmp = compareNumbers(d->days, t.number);
      }
      break;
    case Test::Number:
      if (auto n = numberOf(v)) cmp = compareNumbers(*n, t.number);
      break;
    case Test::Single:
      if (const auto* f = std::get_if<float>(&v)) cmp = compareNumbers(*f, t.single);
      break;
    case Test::Exact:
      if (auto e = exactOfValue(v)) cmp = compareExact(*e, t.exact);
      break;
    case Test::GuidBytes:
      if (std::holds_alternative<Guid>(v)) cmp = compareBytes(bytesOf(v), t.key);
      break;
  }
  return cmp && applies(t.op, *cmp);
}

// One row's key for one ORDER BY term.
struct SortKey {
  bool null = true;
  double number = 0;
  std::string bytes;
  ExactNumber exact;
};

SortKey sortKeyOf(const Value& v, Version version) {
  SortKey k;
  if (isNull(v)) return k;
  k.null = false;
  if (const auto* s = std::get_if<std::string>(&v)) {
    k.bytes = textSortKey(*s, version);
  } else if (auto e = exactOfValue(v)) {
    k.exact = std::move(*e);
  } else if (auto n = numberOf(v)) {
    k.number = *n;
  } else {
    k.bytes = std::string(bytesOf(v));
  }
  return k;
}

int compareKeys(const SortKey& a, const SortKey& b, ColumnType type) {
  if (a.null || b.null) return a.null == b.null ? 0 : a.null ? -1 : 1;  // Nulls first
  if (isExactType(type)) return compareExact(a.exact, b.exact);
  if (isTextType(type) || isBinaryType(type) || type == ColumnType::Guid) return compareBytes(a.bytes, b.bytes);
  // NaN, which Jet can hold, sorts after every number so that the order stays total.
  const bool an = std::isnan(a.number), bn = std::isnan(b.number);
  if (an || bn) return an == bn ? 0 : an ? 1 : -1;
  return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

}  // namespace

BoundSelect::BoundSelect(const Select& statement, const TableDef& table, Version version)
    : version_(version) {
  // Every unknown name counts as one parameter Jet would ask for; report them all at once,
  // as its message gives their number.
  std::vector<std::string> unknown;
  auto resolve = [&](const std::string& name) {
    const int i = findField(table, name);
    if (i < 0) {
      const std::string key = nameKey(name);
      if (std::none_of(unknown.begin(), unknown.end(), [&](const std::string& u) { return nameKey(u) == key; }))
        unknown.push_back(name);
    }
    return i;
  };
  std::vector<std::vector<int>> columns;
  for (const auto& group : statement.where) {
    columns.emplace_back();
    for (const Condition& c : group) columns.back().push_back(resolve(c.field));
  }
  for (const OrderTerm& o : statement.orderBy) {
    const int i = resolve(o.field);
    if (i >= 0) order_.push_back({i, table.columns[static_cast<size_t>(i)].type, o.descending});
  }
  if (!unknown.empty()) {
    std::string names;
    for (const auto& u : unknown) names += (names.empty() ? "« " : ", « ") + u + " »";
    throw Error(kTooFewParameters, "Trop peu de paramètres. " + std::to_string(unknown.size()) +
                                       " attendu (champ inconnu : " + names + ").");
  }
  for (size_t g = 0; g < statement.where.size(); ++g) {
    groups_.emplace_back();
    for (size_t k = 0; k < statement.where[g].size(); ++k) {
      const int col = columns[g][k];
      groups_.back().push_back(
          bindCondition(statement.where[g][k], col, table.columns[static_cast<size_t>(col)], version));
    }
  }
}

BoundSelect::~BoundSelect() = default;
BoundSelect::BoundSelect(BoundSelect&&) noexcept = default;

bool BoundSelect::matches(const Row& row) const {
  if (groups_.empty()) return true;
  for (const auto& group : groups_) {
    bool all = true;
    for (const Test& t : group) {
      if (!testRow(t, row, version_)) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

void BoundSelect::sort(std::vector<Row>& rows) const {
  if (order_.empty() || rows.size() < 2) return;
  // Keys are made once per row, not once per comparison: text keys cost a table walk.
  const size_t terms = order_.size();
  std::vector<SortKey> keys(rows.size() * terms);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t t = 0; t < terms; ++t) {
      const size_t col = static_cast<size_t>(order_[t].column);
      if (col < rows[r].size()) keys[r * terms + t] = sortKeyOf(rows[r][col], version_);
    }
  }
  std::vector<size_t> index(rows.size());
  std::iota(index.begin(), index.end(), size_t{0});
  std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) {
    for (size_t t = 0; t < terms; ++t) {
      int c = compareKeys(keys[a * terms + t], keys[b * terms + t], order_[t].type);
      if (order_[t].descending) c = -c;
      if (c != 0) return c < 0;
    }
    return false;
  });
  std::vector<Row> sorted;
  sorted.reserve(rows.size());
  for (size_t i : index) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}

std::vector<Row> selectRows(const Select& statement, const TableDef& table, Version version,
                            std::vector<Row> rows) {
  BoundSelect bound(statement, table, version);
  std::vector<Row> out;
  for (Row& r : rows)
    if (bound.matches(r)) out.push_back(std::move(r));
  bound.sort(out);
  return out;
}

}  // namespace jet::sql
