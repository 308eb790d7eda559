#include "jet/table/lvprop_writer.h"

#include <functional>
#include <map>

#include "jet/table/row_writer.h"
#include "jet/util/coding.h"

namespace jet {

namespace {

constexpr uint16_t kNameList = 0x80;
constexpr uint16_t kTableValues = 0x00;
constexpr uint16_t kColumnValues = 0x01;
constexpr uint8_t kTypeBoolean = 0x01;
constexpr uint8_t kTypeMemo = 0x0C;  // Access keeps DefaultValue as a memo
constexpr uint8_t kFlagDdl = 0x01;   // what Access sets on the properties the engine defines

// Text of names and values: Jet 3 code-page bytes, Jet 4 UCS-2LE (never compressed).
Bytes text(const Format& f, const std::string& utf8) {
  Bytes b;
  if (f.unicodeText) {
    for (char16_t c : utf8ToUtf16(utf8)) {
      b.push_back(static_cast<uint8_t>(c));
      b.push_back(static_cast<uint8_t>(c >> 8));
    }
  } else {
    const std::string cp = utf8ToCp1252(utf8);
    b.assign(cp.begin(), cp.end());
  }
  return b;
}

struct Property {
  std::string name;
  uint8_t type;
  Bytes value;
};

}  // namespace

// Block:  "KKD\0" (Jet 3) / "MR2\0" (Jet 4), then chunks of  u32 length (whole chunk),
//   u16 type:
//   0x80 names:  (u16 byte length, name) ...
//   0x00 / 0x01 values of the table / of one column:  u32 length of the name part (these 4
//     bytes included), u16 byte length + the column's name (empty for the table), then per
//     property: u16 entry length, u8 flags, u8 data type, u16 name number, u16 value length,
//     the value.
Bytes encodeColumnProperties(const Format& f, const std::vector<NewColumn>& columns) {
  std::vector<std::string> names;
  std::map<std::string, uint16_t> nameNumber;
  auto numberOf = [&](const std::string& n) {
    auto it = nameNumber.find(n);
    if (it != nameNumber.end()) return it->second;
    names.push_back(n);
    return nameNumber[n] = static_cast<uint16_t>(names.size() - 1);
  };

  std::vector<std::pair<std::string, std::vector<Property>>> perColumn;
  for (const NewColumn& c : columns) {
    std::vector<Property> props;
    const bool isText = c.type == ColumnType::Text || c.type == ColumnType::Memo;
    if (c.defaultValue) props.push_back({"DefaultValue", kTypeMemo, text(f, *c.defaultValue)});
    props.push_back({"Required", kTypeBoolean, Bytes{uint8_t(c.required ? 1 : 0)}});
    if (isText) props.push_back({"AllowZeroLength", kTypeBoolean, Bytes{uint8_t(c.allowZeroLength ? 1 : 0)}});
    if (isText && f.unicodeText)
      props.push_back({"UnicodeCompression", kTypeBoolean, Bytes{uint8_t(c.compressedUnicode ? 1 : 0)}});
    for (const Property& p : props) numberOf(p.name);
    perColumn.emplace_back(c.name, std::move(props));
  }
  if (perColumn.empty()) return {};

  Bytes out;
  ByteAppender a(out);
  for (char ch : std::string(f.unicodeText ? "MR2" : "KKD")) a.u8(static_cast<uint8_t>(ch));
  a.u8(0);

  auto chunk = [&](uint16_t type, const std::function<void()>& body) {
    const size_t at = out.size();
    a.u32(0);
    a.u16(type);
    body();
    put32(out, at, static_cast<uint32_t>(out.size() - at));
  };
  auto name = [&](const std::string& n) {
    const Bytes t = text(f, n);
    a.u16(static_cast<uint32_t>(t.size()));
    a.bytes(t);
  };

  chunk(kNameList, [&] {
    for (const std::string& n : names) name(n);
  });
  // Access always writes the table's own (empty) block before the columns' blocks.
  chunk(kTableValues, [&] { a.u32(6), a.u16(0); });
  for (const auto& entry : perColumn) {
    // Named apart from the loop: clang 14 cannot capture structured bindings in a lambda.
    const auto& column = entry.first;
    const auto& props = entry.second;
    chunk(kColumnValues, [&] {
      const size_t at = out.size();
      a.u32(0);
      name(column);
      put32(out, at, static_cast<uint32_t>(out.size() - at));
      for (const Property& p : props) {
        a.u16(static_cast<uint32_t>(8 + p.value.size()));
        a.u8(kFlagDdl);
        a.u8(p.type);
        a.u16(nameNumber[p.name]);
        a.u16(static_cast<uint32_t>(p.value.size()));
        a.bytes(p.value);
      }
    });
  }
  return out;
}

}  // namespace jet
