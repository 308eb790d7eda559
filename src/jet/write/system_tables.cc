#include "jet/write/system_tables.h"

#include "jet/file/format.h"
#include "jet/file/page_source.h"
#include "jet/util/coding.h"

namespace jet {

namespace {

using T = ColumnType;
// Column flags the engine gives its own tables: 0x10 on every column, 0x01 fixed, 0x02 for
// all, 0x20 on the security-id binaries.
constexpr uint8_t kFix = 0x13, kVar = 0x12, kSid = 0x32;

std::vector<SystemTable> make(Version v) {
  const bool jet4 = v == Version::Jet4;
  std::vector<SystemTable> t;
  t.push_back({"MSysObjects", 2,
               {{"Id", T::Long, 0, kFix},
                {"ParentId", T::Long, 1, kFix},
                {"Name", T::Text, 2, kVar},
                {"Type", T::Integer, 3, kFix},
                {"DateCreate", T::DateTime, 4, kFix},
                {"DateUpdate", T::DateTime, 5, kFix},
                {"Owner", T::Binary, 6, kSid},
                {"Flags", T::Long, 7, kFix},
                {"Database", T::Memo, 8, kVar},
                {"Connect", T::Memo, 9, kVar},
                {"ForeignName", T::Text, 10, kVar},
                {"RmtInfoShort", T::Binary, 11, kVar},
                {"RmtInfoLong", T::OLE, 12, kVar},
                {"Lv", T::OLE, 13, kVar},
                {"LvProp", T::OLE, 14, kVar},
                {"LvModule", T::OLE, 15, kVar},
                {"LvExtra", T::OLE, 16, kVar}},
               {{"ParentIdName", 0, {1, 2}, 0x01, 0}, {"Id", 1, {0}, 0x01, 1}}});
  t.push_back({"MSysACEs", 3,
               {{"ObjectId", T::Long, 0, kFix},
                {"SID", T::Binary, 1, kSid},
                {"ACM", T::Long, 2, kFix},
                {"FInheritable", T::Boolean, 3, kFix}},
               {{"ObjectId", 0, {0}, 0x08, 0}}});
  std::vector<SystemColumn> queries = {{"ObjectId", T::Long, 0, kFix},  {"Attribute", T::Byte, 1, kFix},
                                       {"Order", T::Binary, 2, kVar},   {"Name1", T::Text, 3, kVar},
                                       {"Name2", T::Text, 4, kVar},     {"Expression", T::Memo, 5, kVar},
                                       {"Flag", T::Integer, 6, kFix}};
  if (jet4) queries.push_back({"LvExtra", T::Long, 7, kFix});
  t.push_back({"MSysQueries", 4, queries, {{"ObjectIdAttribute", 0, {0, 1, 2}, 0x01, 1}}});
  t.push_back({"MSysRelationships", 5,
               {{"szRelationship", T::Text, 0, kVar},
                {"grbit", T::Long, 1, kFix},
                {"ccolumn", T::Long, 2, kFix},
                {"icolumn", T::Long, 3, kFix},
                {"szObject", T::Text, 4, kVar},
                {"szColumn", T::Text, 5, kVar},
                {"szReferencedObject", T::Text, 6, kVar},
                {"szReferencedColumn", T::Text, 7, kVar}},
               {{"szRelationship", 0, {0}, 0x02, 0},
                {"szObject", 1, {4}, 0x02, 0},
                {"szReferencedObject", 2, {6}, 0x02, 0}}});
  return t;
}

// Jet 4 security ids are the Jet 3 ones XORed with a key the engine derives from the header;
// the header below is the one this key belongs to.
constexpr uint8_t kJet4SidMask[2] = {0x67, 0x8A};

}  // namespace

const std::vector<SystemTable>& systemTables(Version v) {
  static const std::vector<SystemTable> jet3 = make(Version::Jet3), jet4 = make(Version::Jet4);
  return v == Version::Jet3 ? jet3 : jet4;
}

Bytes sidBytes(Version v, Sid sid) {
  Bytes b;
  switch (sid) {
    case Sid::Admin: b = {0x03, 0x01}; break;
    case Sid::Users: b = {0x02, 0x01}; break;
    case Sid::Admins: b = {0x02, 0x04}; break;
    case Sid::Engine: b = {0x02, 0x03}; break;
  }
  if (v == Version::Jet4) {
    b[0] ^= kJet4SidMask[0];
    b[1] ^= kJet4SidMask[1];
  }
  return b;
}

const std::vector<AceRow>& systemAces() {
  static const std::vector<AceRow> aces = {
      {2, Sid::Admin, 393216, false},
      {3, Sid::Admin, 393216, false},
      {4, Sid::Admin, 393216, false},
      {5, Sid::Admin, 917504, false},
      {kIdTablesContainer, Sid::Admins, 983294, true},
      {kIdTablesContainer, Sid::Admin, 393217, false},
      {kIdRelationshipsContainer, Sid::Admins, 983294, true},
      {kIdRelationshipsContainer, Sid::Admin, 393217, false},
      {kIdDatabasesContainer, Sid::Admin, 393216, false},
      {kIdMSysDb, Sid::Admin, 393230, false},
      {kIdMSysDb, Sid::Users, 14, false},
      {4, Sid::Users, 20, false},
      {5, Sid::Users, 20, false},
      {2, Sid::Users, 20, false},
      {kIdTablesContainer, Sid::Users, 1048319, true},
      {kIdRelationshipsContainer, Sid::Users, 1048575, true},
  };
  return aces;
}

std::vector<AceRow> tableAces(int32_t tableId) {
  return {{tableId, Sid::Admin, 1048319, false}, {tableId, Sid::Users, 1048319, false}};
}

// Header page, before masking:
//   0x00 00 01 00 00, 0x04 "Standard Jet DB\0", 0x14 u32 version (0 Jet 3, 1 Jet 4),
//   0x18 the engine's constant 00 01 00 00 01 01 00 00 02 00 00 00 03 .. 05 00 00 00,
//   Jet 3: 0x38 u16 1, 0x3A u16 sort order 0x0409 (General), 0x56 u16 0x251E;
//   0x3C u16 code page 1252, 0x3E u32 0 (pages not encrypted),
//   0x42 password: Jet 3 20 zero bytes; Jet 4 40 bytes, empty password = the 4-byte mask
//     (int of the creation date) repeated,
//   Jet 4: 0x6A u32 the engine's key for this header, 0x6E u16 sort order 0x0409 + u8 0 +
//     u8 0 ("General legacy"), 0x72 f64 creation date; 0x98 54 06 00 00 "4.0".
//   At 0x600 (Jet 3) / 0xE00 (Jet 4): 01 01 00 01, then 00 01 to the page end.
// The Jet 4 creation date and key are those of a base the engine made itself, so that the
// security ids of the catalog (sidBytes) match them.
Bytes headerPage(Version v) {
  const Format& f = formatFor(v);
  const bool jet4 = v == Version::Jet4;
  Bytes p(f.pageSize, 0);
  put32(p, 0, 0x00000100);
  const char* name = "Standard Jet DB";
  for (int i = 0; name[i]; ++i) p[Format::kOffsetEngineName + i] = static_cast<uint8_t>(name[i]);
  put32(p, Format::kOffsetVersion, jet4 ? 1 : 0);
  const uint8_t engine[] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                            0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
  for (size_t i = 0; i < sizeof engine; ++i) p[Format::kOffsetMaskStart + i] = engine[i];
  put16(p, Format::kOffsetCodePage, 1252);
  put16(p, f.offsetSortOrder, 0x0409);
  if (jet4) {
    const uint8_t created[8] = {0x3e, 0x85, 0xd3, 0x3b, 0x3e, 0xab, 0xe4, 0x40};
    for (int i = 0; i < 8; ++i) p[f.offsetCreationDate + i] = created[i];
    double days;
    std::memcpy(&days, created, 8);
    const auto mask = static_cast<uint32_t>(static_cast<int32_t>(days));
    for (uint32_t i = 0; i < f.passwordLength; i += 4) put32(p, Format::kOffsetPassword + i, mask);
    put32(p, 0x6A, 0x0000261C);
    put32(p, 0x98, 0x00000654);
    p[0x9C] = '4';
    p[0x9D] = '.';
    p[0x9E] = '0';
  } else {
    put16(p, 0x38, 1);
    put16(p, 0x56, 0x251E);
  }
  const uint32_t tail = jet4 ? 0xE00 : 0x600;
  for (uint32_t i = tail; i < f.pageSize; i += 2) p[i + 1] = 0x01;
  p[tail] = 0x01;
  toggleHeaderMask(std::span<uint8_t>(p.data(), p.size()), f);
  return p;
}

}  // namespace jet
