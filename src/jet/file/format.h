// Every offset and size of the Jet 3 (Access 97) and Jet 4 (Access 2000-2003) file formats,
// one description per version, and of ACE (Access 2007 and later, .accdb), which keeps Jet 4's
// pages and adds a few fields. Code that reads or writes bytes takes its positions from here
// and never from literals, so that every version shares one code path.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jet {

// ACE files have Jet 4's page layout: they read as Version::Jet4 with Format::ace set.
enum class Version { Jet3, Jet4 };

struct Format {
  Version version;
  bool ace;           // Access 2007 and later (.accdb): read only
  uint32_t pageSize;  // 2048 / 4096

  // ---- Page types (first byte of a page) ----
  static constexpr uint8_t kPageHeader = 0x00;
  static constexpr uint8_t kPageData = 0x01;
  static constexpr uint8_t kPageTdef = 0x02;
  static constexpr uint8_t kPageIndexNode = 0x03;
  static constexpr uint8_t kPageIndexLeaf = 0x04;
  static constexpr uint8_t kPageUsageMap = 0x05;

  // ---- Header page (page 0) ----
  // 0x00 u8  0x00 (page type)        0x04 "Standard Jet DB\0" (Jet 3/4), "Standard ACE DB\0" (ACE)
  // 0x14 u8  version: 0 Jet3, 1 Jet4; ACE: 2 Access 2007, 3 Access 2010/2013, 5 Access 2016,
  //   6 Access 2019 and later (4 is read as well: the layout did not change)
  // 0x18 ... masked area (RC4 with key C7 DA 39 6B), holding:
  //   sort order (Jet3 u16 @0x3A; Jet4 u16 id @0x6E, version byte @0x71)
  //   code page u16 @0x3C, database key u32 @0x3E (non-zero: pages encrypted),
  //   password @0x42 (20 bytes Jet3 / 40 bytes Jet4), creation date (Jet4 double @0x72).
  //   ACE: a non-zero database key means the whole file is encrypted with the Office
  //   encryption a database password sets; its description starts at 0x299 (u16 length, then
  //   u16 major, u16 minor version: 4.4 agile, 2.2-4.2 standard/RC4 CryptoAPI, 1.1 RC4).
  static constexpr uint32_t kOffsetEngineName = 0x04;
  static constexpr uint32_t kOffsetVersion = 0x14;
  static constexpr uint32_t kOffsetMaskStart = 0x18;
  uint32_t maskLength;               // 126 / 128
  static constexpr uint32_t kOffsetCodePage = 0x3C;
  static constexpr uint32_t kOffsetDbKey = 0x3E;
  static constexpr uint32_t kOffsetPassword = 0x42;
  static constexpr uint32_t kOffsetAceEncryption = 0x299;
  uint32_t passwordLength;           // 20 / 40
  uint32_t offsetSortOrder;          // 0x3A / 0x6E
  uint32_t offsetSortVersion;        // Jet4 only (0x71): 0 "General legacy"; 0 for Jet3 (unused)
  uint32_t offsetCreationDate;       // Jet4 only (0x72); 0 for Jet3 (unused)

  // Page numbers of the fixed objects.
  static constexpr uint32_t kPageGlobalUsageMap = 1;
  static constexpr uint32_t kPageCatalog = 2;  // TDEF of MSysObjects

  // ---- Table definition (TDEF) page ----
  // Page header: 0x00 u8 type 0x02, 0x01 u8 0x01, 0x02 u16 'VC' (Jet3) / free space (Jet4),
  //   0x04 u32 next TDEF page (continuation), Jet4: 0x08 u32 length of the whole definition.
  //   Continuation pages carry only the 8-byte header before the next bytes of the definition.
  // The definition (offsets from the page start of the first page, continuation bytes appended):
  uint32_t tdefHeaderSize;           // 8: continuation pages skip this much
  static constexpr uint32_t kOffsetNextTdefPage = 0x04;
  static constexpr uint32_t kOffsetTdefLength = 0x08;  // u32 length of the definition
  uint32_t offsetRowCount;           // u32 number of rows: Jet3 0x0C / Jet4 0x10
  uint32_t offsetNextAutonumber;     // u32: Jet3 0x10 / Jet4 0x14
  uint32_t offsetAutonumberIncrement;// Jet4 only 0x18 (0 Jet3, unused)
  uint32_t offsetComplexAutonumber;  // Jet4 only 0x1C (0 Jet3, unused); ACE: next complex-value key
  uint32_t offsetTableType;          // u8 0x4E user / 0x53 system: Jet3 0x14 / Jet4 0x28
  uint32_t offsetMaxColumns;         // u16 highest col_num ever used + 1: Jet3 0x15 / Jet4 0x29
  uint32_t offsetVarColumns;         // u16 number of variable columns: Jet3 0x17 / Jet4 0x2B
  uint32_t offsetColumnCount;        // u16 number of columns: Jet3 0x19 / Jet4 0x2D
  uint32_t offsetIndexCount;         // u32 logical indexes: Jet3 0x1B / Jet4 0x2F
  uint32_t offsetRealIndexCount;     // u32 real indexes: Jet3 0x1F / Jet4 0x33
  uint32_t offsetOwnedPages;         // row byte + 3-byte page of the owned-pages map: 0x23 / 0x37
  uint32_t offsetFreeSpacePages;     // row byte + 3-byte page of the free-space map: 0x27 / 0x3B
  uint32_t tdefFixedSize;            // 43 / 63: then one block per real index
  // One small block per real index right after the fixed part: u32 unknown, u32 unique-key
  // count (distinct keys ever added; never decremented), Jet4 u32 unknown.
  uint32_t realIndexCountBlockSize;  // 8 / 12
  static constexpr uint32_t kOffsetRealIndexUniqueCount = 4;
  // Jet 3 keeps the index's entry count in the first u32 (Jet 4 leaves it 0).
  static constexpr uint32_t kOffsetRealIndexEntryCountJet3 = 0;
  // Then the column blocks, then the column names, then the real index blocks, the logical
  // index blocks, the logical index names and the long-value maps (below).
  // Column blocks (one per column, in stored order; sort them by `columnIndex`):
  uint32_t columnBlockSize;          // 18 / 25
  uint32_t offsetColumnType;         // u8 type: +0
  uint32_t offsetColumnNumber;       // u16 col_num: Jet3 +1 / Jet4 +5
  uint32_t offsetColumnVarIndex;     // u16 position in the variable table: Jet3 +3 / Jet4 +7
  uint32_t offsetColumnIndex;        // u16 display order (table order): Jet3 +5 / Jet4 +9
  uint32_t offsetColumnSortOrder;    // u16 text sort order: Jet3 +9 / Jet4 +11 (Jet4 4 bytes)
  uint32_t offsetColumnCodePage;     // u16 code page: Jet3 +11 / Jet4 none (0 = unused)
  uint32_t offsetColumnSortVersion;  // Jet4 +14: sort order version byte (0 Jet3, unused)
  uint32_t offsetColumnPrecision;    // u8 Numeric precision: Jet3 +11 / Jet4 +11
  uint32_t offsetColumnScale;        // u8 Numeric scale: Jet3 +12 / Jet4 +12
  uint32_t offsetColumnFlags;        // u8 flags: Jet3 +13 / Jet4 +15
  uint32_t offsetColumnExtFlags;     // u8 Jet4 +16: 0x01 compressed unicode (0 Jet3, unused);
                                     //   ACE: 0xC0 calculated column (its result stored, wrapped)
  uint32_t offsetColumnComplexId;    // ACE +11: u32 id of a complex column (type 0x12) in
                                     //   MSysComplexColumns (0 Jet, unused)
  uint32_t offsetColumnFixedOffset;  // u16 offset in the fixed area: Jet3 +14 / Jet4 +21
  uint32_t offsetColumnLength;       // u16 size in bytes: Jet3 +16 / Jet4 +23
  uint32_t columnNameLengthSize;     // 1 (Jet3: code-page bytes) / 2 (Jet4: UCS-2 bytes)
  // Real index blocks (after the column names):
  uint32_t realIndexBlockSize;       // 39 / 52
  // Layout: Jet4 u32 unknown; then 10 × (u16 col_num (0xFFFF unused), u8 order 0x01 asc);
  //   u8 used-pages row + 3-byte page; u32 first (root) page; Jet4 u32 unknown;
  //   u8 flags; then padding.
  uint32_t offsetRealIndexColumns;   // Jet3 +0 / Jet4 +4
  static constexpr uint32_t kMaxIndexColumns = 10;
  static constexpr uint32_t kIndexColumnEntrySize = 3;
  uint32_t offsetRealIndexUsedPages; // Jet3 +30 / Jet4 +34
  uint32_t offsetRealIndexRootPage;  // Jet3 +34 / Jet4 +38
  uint32_t offsetRealIndexFlags;     // Jet3 +38 / Jet4 +46
  // Logical index blocks:
  uint32_t logicalIndexBlockSize;    // 20 / 28
  // Layout: Jet4 u32 unknown; u32 index number; u32 real index number; u8 rel type;
  //   u32 related index number; u32 related table page; u8 cascade updates; u8 cascade
  //   deletes; u8 index type (1 PK, 2 FK); (Jet4) 4 bytes unknown.
  uint32_t offsetLogicalIndexNumber;     // +0 / +4
  uint32_t offsetLogicalIndexReal;       // +4 / +8
  uint32_t offsetLogicalIndexRelType;    // +8 / +12
  uint32_t offsetLogicalIndexRelIndex;   // +9 / +13
  uint32_t offsetLogicalIndexRelTable;   // +13 / +17
  uint32_t offsetLogicalIndexCascadeUpd; // +17 / +21
  uint32_t offsetLogicalIndexCascadeDel; // +18 / +22
  uint32_t offsetLogicalIndexType;       // +19 / +23
  // Then names of the logical indexes (same form as column names), then the long-value
  // usage maps: per column u16 col_num, 4 bytes used pages, 4 bytes free pages; ends with 0xFFFF.
  static constexpr uint32_t kLongValueMapEntrySize = 10;

  // ---- Data page ----
  // 0x00 u8 type 0x01, 0x01 u8 0x01, 0x02 u16 free space, 0x04 u32 TDEF page ('LVAL' on
  //   long-value pages), Jet4 0x08 u32 0, then u16 row count, then u16 row offsets
  //   (row i ends where row i-1 starts; row 0 ends at the page end).
  static constexpr uint32_t kOffsetDataFreeSpace = 0x02;
  static constexpr uint32_t kOffsetDataTdefPage = 0x04;
  uint32_t offsetDataRowCount;       // 0x08 / 0x0C
  uint32_t offsetDataRowTable;       // 0x0A / 0x0E
  static constexpr uint16_t kRowDeleted = 0x8000;
  static constexpr uint16_t kRowOverflow = 0x4000;  // the row holds a 4-byte pointer elsewhere
  static constexpr uint16_t kRowOffsetMask = 0x1FFF;
  static constexpr uint32_t kMaxRowsPerPage = 255;
  uint32_t maxRowSize;               // 2012 / 4060
  // Row: column count (u8 Jet3 / u16 Jet4), fixed area, variable data, [Jet3 jump table],
  // var offsets reversed (u8 Jet3 / u16 Jet4) + end-of-data, var count, null mask
  // ((maxColumns + 7) / 8 bytes, bit set = not null; Booleans: bit = value).
  uint32_t rowCountSize;             // 1 / 2: column count and variable count width
  uint32_t rowVarOffsetSize;         // 1 / 2

  // ---- Long values (Memo / OLE) ----
  // 12-byte definition in the row: u32 length (top 2 bits: 0x80 inline, 0x40 one LVAL
  // row, 0x00 chain), u8 row + 3-byte page, u32 unknown; inline data follows.
  static constexpr uint32_t kLongValueDefSize = 12;
  static constexpr uint32_t kLongValueInline = 0x80000000u;
  static constexpr uint32_t kLongValueSingle = 0x40000000u;
  static constexpr uint32_t kLongValueTypeMask = 0xC0000000u;
  static constexpr uint32_t kLongValueLengthMask = 0x3FFFFFFFu;
  static constexpr uint32_t kMaxInlineLongValue = 64;  // what the engine writes inline at most
  uint32_t maxLongValueRowSize;      // data in one LVAL row: 2032 / 4076 (chain rows: minus 4)
  static constexpr uint32_t kLongValueChainHeader = 4;  // row byte + 3-byte page of the next

  // ---- Usage maps ----
  // Map row: u8 type 0 inline (u32 start page + bitmap) or 1 reference (u32 page numbers
  //   of type-0x05 pages, each: 4-byte header + bitmap of (pageSize - 4) × 8 pages).
  static constexpr uint8_t kMapInline = 0;
  static constexpr uint8_t kMapReference = 1;
  static constexpr uint32_t kMapReferencePageHeader = 4;
  uint32_t inlineMapBytes;           // bitmap bytes the engine writes in an inline map: 64 / 128
  // A reference map row holds as many u32 page pointers as fit after its type byte.
  static constexpr uint32_t kOffsetMapStartPage = 1;   // inline: u32 first page of the window
  static constexpr uint32_t kOffsetMapBitmap = 5;      // inline: first bitmap byte

  // ---- Index pages ----
  // 0x00 u8 type (0x03 node / 0x04 leaf), 0x01 u8 0x01, 0x02 u16 free space, 0x04 u32 TDEF,
  //   Jet4 0x08 u32 unknown, then u32 prev, u32 next, u32 tail page, u16 prefix length,
  //   entry bitmap, entries. Row and child pointers are big-endian.
  uint32_t offsetIndexPrevPage;      // 0x08 / 0x0C
  uint32_t offsetIndexNextPage;      // 0x0C / 0x10
  uint32_t offsetIndexTailPage;      // 0x10 / 0x14
  uint32_t offsetIndexPrefixLength;  // 0x14 / 0x18
  uint32_t offsetIndexBitmap;        // 0x16 / 0x1B
  uint32_t indexBitmapLength;        // 226 / 453
  uint32_t offsetIndexFirstEntry;    // 0xF8 / 0x1E0
  static constexpr uint32_t kMaxIndexKeyChars = 255;

  // ---- Text ----
  bool unicodeText;                  // Jet4: UCS-2LE, possibly compressed (FF FE prefix)
  static constexpr uint32_t kMaxCompressedUnicodeChars = 1024;
};

const Format& formatFor(Version v);
// The description of ACE files: Jet 4's, with the fields ACE adds.
const Format& aceFormat();

}  // namespace jet
