// What a table definition (TDEF) holds once parsed: columns, indexes and the usage maps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/util/value.h"

namespace jet {

// What an ACE complex column (type Complex) holds, from the columns of its type table.
enum class ComplexKind : uint8_t { None, MultiValue, Attachment, VersionHistory, Unknown };

struct ColumnDef {
  std::string name;
  ColumnType type = ColumnType::Text;
  uint16_t number = 0;       // col_num: stable id, used by rows' null masks and indexes
  uint16_t varIndex = 0;     // position in the row's variable-length table
  uint16_t fixedOffset = 0;  // offset in the row's fixed-length area
  uint16_t size = 0;         // bytes (Text: Jet 3 characters; Jet 4 bytes = 2 × characters)
  uint8_t flags = 0;         // 0x01 fixed length, 0x02 may be null, 0x04 autonumber, 0x10 replication
  uint8_t precision = 0, scale = 0;  // Numeric
  uint16_t sortOrder = 0, codePage = 0;
  uint8_t sortVersion = 0;           // Jet 4 text: 0 "General legacy", 1 the 2010 "General"
  bool compressedUnicode = false;    // Jet 4 text flag: text may be stored compressed
  bool calculated = false;           // ACE: an expression's result, stored wrapped (see RowReader)
  uint32_t complexId = 0;            // ACE complex column: its MSysComplexColumns.ComplexID
  ComplexKind complexKind = ComplexKind::None;  // set once the catalog is read
  std::string complexTable;          // the hidden table holding the values ("f_<GUID>_<column>")

  // Properties kept in the catalog (MSysObjects.LvProp).
  bool required = false;
  bool allowZeroLength = false;
  std::optional<std::string> defaultValue;
  std::optional<uint8_t> resultType;  // ACE calculated column: the type of its result

  bool fixed() const { return flags & 0x01; }
  bool autonumber() const { return flags & 0x04; }
  bool isLongValue() const { return type == ColumnType::Memo || type == ColumnType::OLE; }
};

struct IndexColumn {
  uint16_t columnNumber = 0;  // ColumnDef::number
  bool ascending = true;
};

// A physical index (the B-tree): several logical indexes may share one.
struct RealIndex {
  uint32_t uniqueCount = 0;        // distinct keys, kept by the engine
  std::vector<IndexColumn> columns;
  uint8_t usedPagesRow = 0;        // usage map reference (row, page)
  uint32_t usedPagesPage = 0;
  uint32_t rootPage = 0;
  uint8_t flags = 0;               // 0x01 unique, 0x02 ignore nulls, 0x08 required
  bool unique() const { return flags & 0x01; }
  bool ignoreNulls() const { return flags & 0x02; }
};

struct IndexDef {
  std::string name;
  uint32_t number = 0;
  uint32_t realIndex = 0;      // into TableDef::realIndexes
  uint8_t kind = 0;            // 1 primary key, 2 foreign key, 0 plain
  uint32_t relIndexNumber = 0; // foreign key: the other table's index
  uint32_t relTablePage = 0;   // foreign key: the other table's TDEF page
  uint8_t cascadeUpdates = 0, cascadeDeletes = 0;
  bool primary() const { return kind == 1; }
  bool foreignKey() const { return kind == 2; }
};

struct UsageMapRef {
  uint8_t row = 0;
  uint32_t page = 0;
};

struct TableDef {
  std::string name;
  uint32_t tdefPage = 0;
  uint32_t rowCount = 0;
  uint32_t nextAutonumber = 0;
  uint8_t tableType = 0;       // 0x4E user, 0x53 system
  uint16_t maxColumns = 0;     // highest col_num + 1 ever used (rows carry this many)
  uint16_t varColumns = 0;
  std::vector<ColumnDef> columns;     // in table order
  std::vector<RealIndex> realIndexes;
  std::vector<IndexDef> indexes;      // logical indexes, in stored order
  UsageMapRef ownedPages, freeSpacePages;
  // ACE complex columns that keep the earlier versions of an append-only memo: not part of
  // the rows (the memo itself holds its current text), listed for the schema.
  std::vector<ColumnDef> versionHistory;

  // Index of a column by name, without regard to letter case; -1 when absent.
  int findColumn(const std::string& name) const;
};

}  // namespace jet
