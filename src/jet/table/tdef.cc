/*
 * Reads a table definition spread over a chain of TDEF pages into a TableDef. gather follows the
 * next-page links and builds one byte string: the first page whole, then each continuation page
 * past its header, remembering which page every byte came from. Reader hands out bounds-checked
 * slices of those bytes and, on failure, reports damage naming the page that holds the bad offset.
 * readTableDef walks the sections in stored order with one cursor `pos`, so each section's place
 * depends on the counts read before it. Columns are sorted by col_num only after their names and
 * the indexes are read.
 */
#include "jet/table/tdef.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "jet/util/coding.h"
#include "jet/util/damage.h"

namespace jet {
namespace {

// The definition's bytes, gathered over its pages, with the page each byte came from so
// that errors name the right one.
struct TdefBytes {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> pages;  // pages[k] holds bytes from offsetOfPage(k)
  uint32_t pageSize = 0, headerSize = 0;

  // Maps an offset in the joined bytes back to its page; with pageSize 4096 and headerSize 8,
  // offset 5000 gives k = 1 + 904/4088 = 1, and 9000 gives k = 1 + 4904/4088 = 2.
  uint32_t pageAt(size_t offset) const {
    if (offset < pageSize) return pages.front();
    size_t k = 1 + (offset - pageSize) / (pageSize - headerSize);
    // Offsets past the last page's share are clamped to the last page.
    return pages[std::min(k, pages.size() - 1)];
  }
};

// A TDEF page: 0x00 u8 type 0x02, 0x01 u8 0x01, 0x02 u16 'VC' or free space, 0x04 u32 next
// page of the same definition (0 = last). Each continuation page adds its bytes after its own
// 8-byte header.
TdefBytes gather(PageSource& src, uint32_t first, const std::string& table) {
  const Format& f = src.format();
  TdefBytes t;
  t.pageSize = f.pageSize;
  t.headerSize = f.tdefHeaderSize;
  // Pages already followed; a repeat, or more pages than the base holds, means the chain loops.
  std::unordered_set<uint32_t> seen;
  uint32_t n = first;
  while (true) {
    auto p = src.page(n);
    if (p[0] != Format::kPageTdef)
      throwDamaged(src.baseName(), n, "la page n'est pas une définition de table", table);
    if (!seen.insert(n).second || seen.size() > src.pageCount())
      throwDamaged(src.baseName(), n, "la définition de table boucle sur ses pages", table);
    // The first page is kept whole, header included, so offsets in `bytes` equal offsets from that
    // page's start; continuations add only what follows their header.
    if (t.pages.empty())
      t.bytes.assign(p.begin(), p.end());
    else
      t.bytes.insert(t.bytes.end(), p.begin() + f.tdefHeaderSize, p.end());
    t.pages.push_back(n);
    // A next-page link of 0 ends the chain.
    n = u32(&p[Format::kOffsetNextTdefPage]);
    if (n == 0) break;
  }
  return t;
}

class Reader {
 public:
  Reader(const TdefBytes& t, const std::string& base, const std::string& table)
      : t_(t), base_(base), table_(table) {}
  const uint8_t* at(size_t offset, size_t length, const char* what) const {
    // Compares `length` with the bytes left after `offset` instead of adding them, so a huge
    // length cannot wrap around and pass.
    if (offset > t_.bytes.size() || length > t_.bytes.size() - offset)
      throwDamaged(base_, t_.pageAt(std::min(offset, t_.bytes.size() - 1)), what, table_);
    return t_.bytes.data() + offset;
  }
  // Page of an offset for errors found after a read succeeded.
  uint32_t page(size_t offset) const { return t_.pageAt(std::min(offset, t_.bytes.size() - 1)); }

 private:
  // Reader keeps references only: the TdefBytes and both strings must outlive it.
  const TdefBytes& t_;
  const std::string& base_;
  const std::string& table_;
};

}  // namespace

uint32_t fixedSize(const ColumnDef& c) {
  switch (c.type) {
    case ColumnType::Boolean: return 0;  // lives in the null mask
    case ColumnType::Memo:
    case ColumnType::OLE: return 0;  // never fixed
    case ColumnType::Text:
    case ColumnType::Binary: return c.size;
    default: {
      const uint16_t size = fixedTypeSize(c.type);
      return size ? size : c.size;  // types only the engine uses (0x11): raw bytes
    }
  }
}

std::shared_ptr<TableDef> readTableDef(PageSource& src, uint32_t page, const std::string& name,
                                       CodePageDecoder& codePage) {
  const Format& f = src.format();
  const std::string& base = src.baseName();
  TdefBytes t = gather(src, page, name);
  Reader r(t, base, name);
  auto def = std::make_shared<TableDef>();
  def->name = name;
  def->tdefPage = page;

  const uint8_t* h = r.at(0, f.tdefFixedSize, "définition de table tronquée");
  def->rowCount = u32(h + f.offsetRowCount);
  def->nextAutonumber = u32(h + f.offsetNextAutonumber);
  def->tableType = h[f.offsetTableType];
  def->maxColumns = u16(h + f.offsetMaxColumns);
  def->varColumns = u16(h + f.offsetVarColumns);
  const uint32_t columnCount = u16(h + f.offsetColumnCount);
  const uint32_t indexCount = u32(h + f.offsetIndexCount);
  const uint32_t realCount = u32(h + f.offsetRealIndexCount);
  // A usage map reference is a row byte followed by a 24-bit page number.
  def->ownedPages = {h[f.offsetOwnedPages], u24(h + f.offsetOwnedPages + 1)};
  def->freeSpacePages = {h[f.offsetFreeSpacePages], u24(h + f.offsetFreeSpacePages + 1)};

  // Each count is checked against the bytes it needs before anything is allocated for it.
  size_t pos = f.tdefFixedSize;
  // The per-real-index count blocks come first; `counts` is kept so the unique-key counts can be
  // read once the real indexes are sized.
  const uint8_t* counts =
      r.at(pos, size_t(realCount) * f.realIndexCountBlockSize, "nombre d'index incohérent");
  pos += size_t(realCount) * f.realIndexCountBlockSize;

  // Sizes are taken in size_t, so with a 64-bit size_t a large count from a damaged header fails
  // the check in `at` instead of wrapping.
  const uint8_t* cols = r.at(pos, size_t(columnCount) * f.columnBlockSize, "nombre de colonnes incohérent");
  pos += size_t(columnCount) * f.columnBlockSize;
  def->columns.resize(columnCount);
  for (uint32_t i = 0; i < columnCount; ++i) {
    const uint8_t* c = cols + size_t(i) * f.columnBlockSize;
    ColumnDef& col = def->columns[i];
    col.type = ColumnType(c[f.offsetColumnType]);
    col.number = u16(c + f.offsetColumnNumber);
    col.varIndex = u16(c + f.offsetColumnVarIndex);
    col.flags = c[f.offsetColumnFlags];
    col.fixedOffset = u16(c + f.offsetColumnFixedOffset);
    col.size = u16(c + f.offsetColumnLength);
    if (col.type == ColumnType::Numeric) {
      col.precision = c[f.offsetColumnPrecision];
      col.scale = c[f.offsetColumnScale];
    }
    if (col.type == ColumnType::Text || col.type == ColumnType::Memo) {
      col.sortOrder = u16(c + f.offsetColumnSortOrder);
      // An offset of 0 in Format means that version has no such field, and the column keeps its
      // default.
      if (f.offsetColumnCodePage) col.codePage = u16(c + f.offsetColumnCodePage);
      if (f.offsetColumnSortVersion) col.sortVersion = c[f.offsetColumnSortVersion];
    }
    if (f.offsetColumnExtFlags) col.compressedUnicode = (c[f.offsetColumnExtFlags] & 0x01) != 0;
    if (f.ace) {
      // Any of the two top extended-flag bits marks an ACE calculated column.
      col.calculated = (c[f.offsetColumnExtFlags] & 0xC0) != 0;
      if (col.type == ColumnType::Complex) col.complexId = u32(c + f.offsetColumnComplexId);
    }
  }
  // Names: Jet 3 u8 length + code-page bytes; Jet 4 u16 length + UCS-2LE.
  auto readName = [&](const char* what) {
    const uint8_t* l = r.at(pos, f.columnNameLengthSize, what);
    size_t len = f.columnNameLengthSize == 1 ? l[0] : u16(l);
    const uint8_t* b = r.at(pos + f.columnNameLengthSize, len, what);
    pos += f.columnNameLengthSize + len;
    std::span<const uint8_t> bytes(b, len);
    return f.unicodeText ? decodeUcs2Text(bytes, false) : codePage.decode(bytes);
  };
  // Names follow all column blocks, in the same order as the blocks.
  for (ColumnDef& col : def->columns) col.name = readName("nom de colonne tronqué");

  const uint8_t* reals = r.at(pos, size_t(realCount) * f.realIndexBlockSize, "index tronqués");
  // Remembered so the column check below can name the page where the real index blocks start.
  const size_t realPos = pos;
  pos += size_t(realCount) * f.realIndexBlockSize;
  def->realIndexes.resize(realCount);
  for (uint32_t i = 0; i < realCount; ++i) {
    const uint8_t* b = reals + size_t(i) * f.realIndexBlockSize;
    RealIndex& ri = def->realIndexes[i];
    ri.uniqueCount = u32(counts + size_t(i) * f.realIndexCountBlockSize + Format::kOffsetRealIndexUniqueCount);
    // Every real index has kMaxIndexColumns slots; a 0xFFFF slot is skipped, not treated as the
    // end, and bit 0 of the slot's third byte means ascending.
    for (uint32_t k = 0; k < Format::kMaxIndexColumns; ++k) {
      const uint8_t* e = b + f.offsetRealIndexColumns + k * Format::kIndexColumnEntrySize;
      uint16_t number = u16(e);
      if (number == 0xFFFF) continue;
      ri.columns.push_back({number, (e[2] & 0x01) != 0});
    }
    ri.usedPagesRow = b[f.offsetRealIndexUsedPages];
    ri.usedPagesPage = u24(b + f.offsetRealIndexUsedPages + 1);
    ri.rootPage = u32(b + f.offsetRealIndexRootPage);
    ri.flags = b[f.offsetRealIndexFlags];
    // Each index column must be the col_num of a read column; otherwise the base is reported
    // damaged.
    for (const IndexColumn& ic : ri.columns)
      if (std::none_of(def->columns.begin(), def->columns.end(),
                       [&](const ColumnDef& c) { return c.number == ic.columnNumber; }))
        throwDamaged(base, r.page(realPos), "un index désigne une colonne absente", name);
  }

  const uint8_t* logical = r.at(pos, size_t(indexCount) * f.logicalIndexBlockSize, "index tronqués");
  pos += size_t(indexCount) * f.logicalIndexBlockSize;
  def->indexes.resize(indexCount);
  for (uint32_t i = 0; i < indexCount; ++i) {
    const uint8_t* b = logical + size_t(i) * f.logicalIndexBlockSize;
    IndexDef& ix = def->indexes[i];
    ix.number = u32(b + f.offsetLogicalIndexNumber);
    ix.realIndex = u32(b + f.offsetLogicalIndexReal);
    ix.relIndexNumber = u32(b + f.offsetLogicalIndexRelIndex);
    ix.relTablePage = u32(b + f.offsetLogicalIndexRelTable);
    ix.cascadeUpdates = b[f.offsetLogicalIndexCascadeUpd];
    ix.cascadeDeletes = b[f.offsetLogicalIndexCascadeDel];
    ix.kind = b[f.offsetLogicalIndexType];
    // A logical index must point inside realIndexes, which TableDef::indexes readers rely on.
    if (ix.realIndex >= realCount)
      throwDamaged(base, r.page(pos), "un index logique désigne un index absent", name);
  }
  // Index names follow all logical index blocks, in the same order.
  for (IndexDef& ix : def->indexes) ix.name = readName("nom d'index tronqué");

  // Sorting only now keeps names paired with their blocks; stable_sort keeps stored order among
  // equal numbers so the duplicate check below sees them side by side.
  std::stable_sort(def->columns.begin(), def->columns.end(),
                   [](const ColumnDef& a, const ColumnDef& b) { return a.number < b.number; });
  // After the sort, equal col_nums are adjacent, so one pass finds any duplicate.
  for (size_t i = 1; i < def->columns.size(); ++i)
    if (def->columns[i].number == def->columns[i - 1].number)
      throwDamaged(base, page, "deux colonnes portent le même numéro", name);
  return def;
}

}  // namespace jet
