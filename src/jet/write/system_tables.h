// The system tables of a new base and the catalog rows it starts with, as the Jet engine makes
// them: MSysObjects, MSysACEs, MSysQueries and MSysRelationships.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jet/db/database.h"
#include "jet/util/value.h"

namespace jet {

struct SystemColumn {
  const char* name;
  ColumnType type;
  uint16_t number;  // col_num: creation order
  uint8_t flags;    // as the engine sets them
};

struct SystemIndex {
  const char* name;
  uint32_t number;  // logical index number (creation order); its real index has the same
  std::vector<uint16_t> columns;  // col_nums, ascending
  uint8_t flags;  // real index flags, Jet 3 (Jet 4 adds 0x80)
  uint8_t kind;   // 1 primary key
};

struct SystemTable {
  const char* name;
  uint32_t tdefPage;                   // 2 to 5
  std::vector<SystemColumn> columns;   // in col_num order
  std::vector<SystemIndex> indexes;    // in real index order
};

const std::vector<SystemTable>& systemTables(Version version);

// Catalog ids and security ids of the objects every base holds.
constexpr int32_t kIdTablesContainer = 0x0F000001;
constexpr int32_t kIdDatabasesContainer = 0x0F000002;
constexpr int32_t kIdRelationshipsContainer = 0x0F000003;
constexpr int32_t kIdRoot = 0x0F000000;
constexpr int32_t kIdMSysDb = 0x10000000;
constexpr int32_t kSystemObjectFlags = static_cast<int32_t>(0x80000000u);

enum class Sid { Admin, Users, Admins, Engine };
// The bytes of a security id as the base stores them (Jet 4 masks them with a key bound to
// the header the engine writes).
Bytes sidBytes(Version version, Sid sid);

struct AceRow {
  int32_t objectId;
  Sid sid;
  int32_t acm;
  bool inheritable;
};
// Access-control rows of a new base, in the engine's order.
const std::vector<AceRow>& systemAces();
// Rows for a new user table: the Admin user and the Users group get full rights.
std::vector<AceRow> tableAces(int32_t tableId);

// Header page (page 0) of a new base: the masked area is masked.
Bytes headerPage(Version version);

}  // namespace jet
