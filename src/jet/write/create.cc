/*
 * Builds a whole new Jet 3 or Jet 4 base in memory and then writes it to disk as a single file.
 * Builder hands out pages in a fixed order: the header, the free-page map, the system table
 * definitions, their usage-map rows and index roots, and the first data pages of the catalog and
 * access-rights tables. Each user table is then planned, given its maps and roots, and its rows
 * are checked and written. After that come the catalog and access-right rows and every index. The
 * table definitions are encoded last, because they hold map rows, root pages and counts known only
 * at that point. createDatabase checks the path, builds the bytes, and places the file under the
 * base's lock.
 */
#include "jet/write/create.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>

#include "jet/file/durable_file.h"
#include "jet/file/file_system.h"
#include "jet/file/format.h"
#include "jet/file/lock_file.h"
#include "jet/file/usage_map.h"
#include "jet/index/index_builder.h"
#include "jet/index/index_key.h"
#include "jet/table/data_page_writer.h"
#include "jet/table/lvprop_writer.h"
#include "jet/table/row_rules.h"
#include "jet/table/row_writer.h"
#include "jet/table/tdef_writer.h"
#include "jet/util/error.h"
#include "jet/util/local_time.h"
#include "jet/util/paths.h"
#include "jet/write/system_tables.h"

namespace jet {

namespace {

// Values stored in TableDef.tableType; build uses them to tell system tables from user tables when
// it makes catalog rows.
constexpr uint8_t kUserTable = 0x4E, kSystemTable = 0x53;
// Compared with std::string::size, so this counts bytes: a UTF-8 name with accented letters
// reaches the limit with fewer characters.
constexpr size_t kMaxNameLength = 64;
constexpr size_t kMaxColumns = 255;

// Works byte by byte with std::tolower, so under the default C locale only ASCII letters change.
// Used for every case-insensitive name check and name sort below.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every refused request leaves with kNotSupported, the 3251 listed in create.h.
[[noreturn]] void refuse(const std::string& what) { throw Error(kNotSupported, what); }

// The new base's pages in memory, written through the same page, row, long-value, usage-map
// and index writers as an append.
class NewPages final : public WritablePages {
 public:
  // Only a reference to the Format is kept, so the Format must outlive these pages.
  explicit NewPages(const Format& f) : f_(f) {}
  const Format& format() const override { return f_; }
  uint32_t pageCount() const override { return static_cast<uint32_t>(pages_.size()); }
  std::span<const uint8_t> page(uint32_t n) override { return pages_.at(n); }
  const std::string& baseName() const override { return name_; }
  std::span<uint8_t> writablePage(uint32_t n) override { return pages_.at(n); }
  // A new page is zero-filled and its number is its position in pages_; at() makes any unknown
  // page number throw std::out_of_range.
  uint32_t appendPage() override {
    pages_.emplace_back(f_.pageSize, 0);
    return static_cast<uint32_t>(pages_.size() - 1);
  }
  // Replaces a whole page with bytes made by one of the page encoders.
  void set(uint32_t n, Bytes bytes) { pages_.at(n) = std::move(bytes); }
  // Concatenates the pages in page-number order, so page n starts at byte n × pageSize as long as
  // each page has that size.
  Bytes file() const {
    Bytes out;
    out.reserve(pages_.size() * f_.pageSize);
    for (const Bytes& p : pages_) out.insert(out.end(), p.begin(), p.end());
    return out;
  }

 private:
  const Format& f_;
  // Only ever returned by baseName(), which addRows hands to RowWriter.
  std::string name_ = "nouvelle base";
  std::vector<Bytes> pages_;
};

// Everything kept about one table from planning until its definition is written. rows and rowIds
// are filled in step, so entry r of one belongs with entry r of the other; buildIndexes relies on
// this.
struct TablePlan {
  TableDef def;
  TdefLayout layout;
  std::vector<NewColumn> newColumns;  // user tables
  std::vector<uint32_t> tdefPages;
  std::map<uint16_t, std::pair<UsageMapRef, UsageMapRef>> lvMaps;  // col_num -> (used, free)
  std::vector<UsageMapRef> indexMaps;                              // per real index
  std::vector<Row> rows;
  std::vector<RowAddress> rowIds;
};

// Each long-value column keeps its own LVAL pages and maps, as Jet 4 lays them out.
class LongValuesByColumn final : public LongValueSink {
 public:
  // at() throws for a column that has no writer, so addRows registers one writer per entry of
  // lvMaps before encoding any row.
  LongValueDef storeLongValue(const ColumnDef& column, const Bytes& data) override {
    return writers.at(column.number)->storeLongValue(column, data);
  }
  std::map<uint16_t, std::unique_ptr<LongValueWriter>> writers;
};

// Meant for a single build. Pages are only ever appended, so the order of the calls in build fixes
// every page number.
class Builder {
 public:
  // f_ is declared before pages_ and members are initialised in declaration order, so NewPages
  // receives an initialised Format.
  Builder(Version v, DateTime now) : v_(v), f_(formatFor(v)), pages_(f_), now_(now) {}

  Bytes build(const std::vector<NewTable>& requests);

  uint32_t allocate() { return pages_.appendPage(); }

 private:
  // A usage map row, empty, on the current map page (a data page owned by no table).
  UsageMapRef newMap() {
    // Each row takes its own bytes plus a 2-byte entry in the row offset table. For example,
    // 4096-byte pages with the row table at 14 and 66-byte rows would hold (4096 − 14) / 68 = 60
    // rows, capped at kMaxRowsPerPage.
    const uint32_t perPage = std::min<uint32_t>(
        Format::kMaxRowsPerPage, (f_.pageSize - f_.offsetDataRowTable) / (mapRowSize(f_) + 2));
    // Page 0 is always the header, so mapPage_ == 0 means no map page has been started yet.
    if (mapPage_ == 0 || freshMapPage_ || mapRows_ >= perPage) {
      freshMapPage_ = false;
      mapPage_ = allocate();
      mapRows_ = 0;
      // The owner 0 makes this a data page that belongs to no table.
      initDataPage(f_, pages_.writablePage(mapPage_), 0);
    }
    ++mapRows_;
    // The row number from putRow and the page number together address the new, empty map row.
    return UsageMapRef{putRow(f_, pages_.writablePage(mapPage_), inlineMapRow(f_, 0, {})), mapPage_};
  }
  void addToMap(UsageMapRef map, uint32_t page) {
    UsageMap(pages_, map.page, map.row, UsageMap::Kind::Table).add(page);
  }

  TablePlan planSystemTable(const SystemTable& st);
  TablePlan planUserTable(const NewTable& request);
  void allocateMapsAndRoots(TablePlan& t);
  void addRows(TablePlan& t, const std::vector<Row>& rows);
  void buildIndexes(TablePlan& t);
  void writeGlobalMap();
  Row catalogRow(const TablePlan& objects, int32_t id, int32_t parent, const std::string& name, int16_t type,
                 Sid owner, int32_t flags, const Bytes& props) const;

  Version v_;
  const Format& f_;
  NewPages pages_;
  DateTime now_;
  uint32_t mapPage_ = 0, mapRows_ = 0;
  bool freshMapPage_ = false;
  std::vector<TablePlan> tables_;
};

// Variable-table positions and fixed offsets in col_num order: each fixed column follows the
// previous one (Booleans live in the null mask), each variable column takes the next slot.
void layoutColumns(TableDef& t) {
  std::vector<ColumnDef*> byNumber;
  for (ColumnDef& c : t.columns) byNumber.push_back(&c);
  std::sort(byNumber.begin(), byNumber.end(), [](auto* a, auto* b) { return a->number < b->number; });
  // Each fixed column gets the number of variable columns seen before it. For example, Long(4),
  // Text, Boolean, Double(8) in that col_num order give offsets 0, –, 0, 4 and variable indexes 0,
  // 0, 1, 1, leaving varColumns 1.
  uint16_t var = 0, offset = 0;
  for (ColumnDef* c : byNumber) {
    if (c->fixed()) {
      c->varIndex = var;
      c->fixedOffset = c->type == ColumnType::Boolean ? 0 : offset;
      if (c->type != ColumnType::Boolean) offset = static_cast<uint16_t>(offset + c->size);
    } else {
      c->varIndex = var++;
      c->fixedOffset = 0;
    }
  }
  t.varColumns = var;
  // maxColumns is simply the number of columns.
  t.maxColumns = static_cast<uint16_t>(t.columns.size());
}

TablePlan Builder::planSystemTable(const SystemTable& st) {
  TablePlan t;
  t.def.name = st.name;
  t.def.tableType = kSystemTable;
  for (const SystemColumn& sc : st.columns) {
    ColumnDef c;
    c.name = sc.name;
    c.type = sc.type;
    c.number = sc.number;
    c.flags = sc.flags;
    c.size = fixedTypeSize(sc.type);
    // 510 bytes is 255 characters at two bytes each in the Unicode formats.
    if (sc.type == ColumnType::Text) c.size = f_.unicodeText ? 510 : 255;
    if (sc.type == ColumnType::Binary) c.size = f_.unicodeText ? 510 : 255;
    if (c.isLongValue()) c.size = 0;
    t.def.columns.push_back(c);
  }
  // The layout is computed before the Jet 4 name sort, so offsets and variable slots follow
  // col_num order whatever the order of the list.
  layoutColumns(t.def);
  // The engine writes its own tables' columns by name in Jet 4, by number in Jet 3.
  if (v_ == Version::Jet4)
    std::stable_sort(t.def.columns.begin(), t.def.columns.end(),
                     [](const ColumnDef& a, const ColumnDef& b) { return lower(a.name) < lower(b.name); });
  t.layout.systemTable = true;
  for (const SystemIndex& si : st.indexes) {
    RealIndex ri;
    for (uint16_t col : si.columns) ri.columns.push_back(IndexColumn{col, true});
    // The same 0x80 bit that planUserTable sets for Jet 4.
    ri.flags = static_cast<uint8_t>(si.flags | (v_ == Version::Jet4 ? 0x80 : 0));
    t.def.realIndexes.push_back(ri);
    IndexDef li;
    li.name = si.name;
    li.number = si.number;
    li.realIndex = si.number;
    li.kind = si.kind;
    t.def.indexes.push_back(li);
  }
  // Only the logical index list is sorted by name; realIndexes keeps its order, so each realIndex
  // number still points at the same entry.
  std::stable_sort(t.def.indexes.begin(), t.def.indexes.end(),
                   [](const IndexDef& a, const IndexDef& b) { return lower(a.name) < lower(b.name); });
  // System definitions sit on fixed pages, which build allocates one by one in systemTables order.
  t.tdefPages = {st.tdefPage};
  t.def.tdefPage = st.tdefPage;
  return t;
}

TablePlan Builder::planUserTable(const NewTable& request) {
  // Refuses empty names, names over 64 bytes, a leading space, any of . ! ` [ ], and control
  // characters: "Prix!" is refused.
  auto badName = [](const std::string& n) {
    return n.empty() || n.size() > kMaxNameLength || n.front() == ' ' ||
           n.find_first_of(".!`[]") != std::string::npos ||
           std::any_of(n.begin(), n.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  };
  if (badName(request.name)) refuse("Nom de table non valide : « " + request.name + " ».");
  if (request.columns.empty() || request.columns.size() > kMaxColumns)
    refuse("La table « " + request.name + " » doit avoir de 1 à 255 champs.");

  TablePlan t;
  t.def.name = request.name;
  t.def.tableType = kUserTable;
  t.newColumns = request.columns;
  std::set<std::string> seen;
  for (size_t i = 0; i < request.columns.size(); ++i) {
    const NewColumn& s = request.columns[i];
    const std::string where = "table « " + request.name + " », champ « " + s.name + " »";
    if (badName(s.name)) refuse("Nom de champ non valide : " + where + ".");
    // The check ignores case, so "Nom" and "NOM" clash.
    if (!seen.insert(lower(s.name)).second) refuse("Champ en double : " + where + ".");
    ColumnDef c;
    c.name = s.name;
    c.type = s.type;
    // Numbers follow the request order and user columns are never re-sorted, so a row's position c
    // is both col_num c and request.columns[c].
    c.number = static_cast<uint16_t>(i);
    c.size = fixedTypeSize(s.type);
    // Decided before the switch, from fixedTypeSize alone, so the Text and Binary sizes set below
    // do not make those columns fixed.
    const bool fixed = c.size != 0;
    switch (s.type) {
      case ColumnType::Text: {
        const uint16_t chars = s.size ? s.size : 50;
        if (chars > 255) refuse("Taille de texte supérieure à 255 : " + where + ".");
        // 0 means the default of 50 characters; Jet 4 stores two bytes a character, so 50 becomes
        // 100.
        c.size = static_cast<uint16_t>(f_.unicodeText ? chars * 2 : chars);
        break;
      }
      case ColumnType::Binary: {
        const uint16_t bytes = s.size ? s.size : 255;
        if (bytes > 255) refuse("Taille binaire supérieure à 255 : " + where + ".");
        c.size = bytes;
        break;
      }
      case ColumnType::Memo:
      case ColumnType::OLE:
        c.size = 0;
        break;
      case ColumnType::Numeric:
        if (v_ == Version::Jet3) refuse("Le type Décimal n'existe pas dans une base Access 97 : " + where + ".");
        if (s.precision < 1 || s.precision > 28 || s.scale > s.precision)
          refuse("Précision ou échelle non valide : " + where + ".");
        c.precision = s.precision;
        c.scale = s.scale;
        break;
      default:
        // Any other type without a fixed size is refused.
        if (!fixed) refuse("Type de champ non pris en charge : " + where + ".");
    }
    if (s.autonumber && s.type != ColumnType::Long) refuse("Seul un Entier long peut être un NuméroAuto : " + where + ".");
    c.flags = static_cast<uint8_t>((fixed ? 0x01 : 0x00) | 0x02 | (s.autonumber ? 0x04 : 0x00));
    c.compressedUnicode =
        f_.unicodeText && s.compressedUnicode && (s.type == ColumnType::Text || s.type == ColumnType::Memo);
    c.required = s.required;
    c.allowZeroLength = s.allowZeroLength;
    c.defaultValue = s.defaultValue;
    t.def.columns.push_back(c);
  }
  layoutColumns(t.def);

  std::set<std::string> indexNames;
  bool hasPrimary = false;
  for (size_t i = 0; i < request.indexes.size(); ++i) {
    const NewIndex& is = request.indexes[i];
    const std::string where = "table « " + request.name + " », index « " + is.name + " »";
    if (badName(is.name)) refuse("Nom d'index non valide : " + where + ".");
    if (!indexNames.insert(lower(is.name)).second) refuse("Index en double : " + where + ".");
    // std::exchange returns the previous value, so only a second primary index reaches refuse.
    if (is.primary && std::exchange(hasPrimary, true)) refuse("Deux clés primaires : " + where + ".");
    if (is.columns.empty() || is.columns.size() > Format::kMaxIndexColumns)
      refuse("Un index porte sur 1 à 10 champs : " + where + ".");
    RealIndex ri;
    for (const NewIndexColumn& ic : is.columns) {
      // findColumn gives a negative position for a name not in the table.
      const int pos = t.def.findColumn(ic.column);
      if (pos < 0) refuse("Champ « " + ic.column + " » absent : " + where + ".");
      ri.columns.push_back(IndexColumn{t.def.columns[static_cast<size_t>(pos)].number, ic.ascending});
    }
    // A primary index also takes the unique bit and the required bit.
    ri.flags = static_cast<uint8_t>((is.primary || is.unique ? 0x01 : 0) | (is.ignoreNulls ? 0x02 : 0) |
                                    (is.primary || is.required ? 0x08 : 0) | (v_ == Version::Jet4 ? 0x80 : 0));
    std::string why;
    // Checked while planning, so an index the encoder could not write exactly stops the build
    // before any of this table's pages exist.
    if (!canEncodeIndex(t.def, ri, v_, &why)) refuse("Index impossible à écrire exactement (" + why + ") : " + where + ".");
    t.def.realIndexes.push_back(ri);
    IndexDef li;
    li.name = is.name;
    // One real index per logical index, both numbered by request position, so the name sort below
    // keeps the link intact.
    li.number = static_cast<uint32_t>(i);
    li.realIndex = static_cast<uint32_t>(i);
    li.kind = is.primary ? 1 : 0;
    t.def.indexes.push_back(li);
  }
  std::stable_sort(t.def.indexes.begin(), t.def.indexes.end(),
                   [](const IndexDef& a, const IndexDef& b) { return lower(a.name) < lower(b.name); });

  // Pages of the definition: its size does not depend on the page numbers it will hold.
  for (const ColumnDef& c : t.def.columns)
    if (c.isLongValue()) t.layout.longValueMaps.push_back(LongValueMaps{c.number, {}, {}});
  // Measured with placeholder long-value maps; build re-encodes at the end and throws if the page
  // count has changed.
  const uint32_t n = tdefPageCount(f_, encodeTableDefinition(f_, t.def, t.layout).size());
  for (uint32_t i = 0; i < n; ++i) t.tdefPages.push_back(allocate());
  // The first definition page also serves as the table's catalog Id.
  t.def.tdefPage = t.tdefPages.front();
  return t;
}

// Map rows in the engine's order: owned pages, pages with free space, two per long-value
// column (by col_num), one per real index.
void Builder::allocateMapsAndRoots(TablePlan& t) {
  t.def.ownedPages = newMap();
  t.def.freeSpacePages = newMap();
  std::vector<uint16_t> lvColumns;
  for (const ColumnDef& c : t.def.columns)
    if (c.isLongValue()) lvColumns.push_back(c.number);
  std::sort(lvColumns.begin(), lvColumns.end());
  for (uint16_t col : lvColumns) {
    // The used map is taken before the free one, so its row comes first on the map page.
    const UsageMapRef used = newMap();
    t.lvMaps[col] = {used, newMap()};
  }
  // indexMaps[i] belongs to realIndexes[i].
  for (size_t i = 0; i < t.def.realIndexes.size(); ++i) t.indexMaps.push_back(newMap());
}

Row Builder::catalogRow(const TablePlan& objects, int32_t id, int32_t parent, const std::string& name, int16_t type,
                        Sid owner, int32_t flags, const Bytes& props) const {
  Row r(objects.def.columns.size());
  // Columns are found by name because system columns may be sorted by name. Fields not set here
  // keep the Row's default values.
  auto set = [&](const char* col, Value v) { r[static_cast<size_t>(objects.def.findColumn(col))] = std::move(v); };
  set("Id", int64_t{id});
  set("ParentId", int64_t{parent});
  set("Name", name);
  set("Type", int64_t{type});
  set("DateCreate", now_);
  set("DateUpdate", now_);
  set("Owner", sidBytes(v_, owner));
  set("Flags", int64_t{flags});
  // LvProp is set only when there are properties to store.
  if (!props.empty()) set("LvProp", props);
  return r;
}

void Builder::addRows(TablePlan& t, const std::vector<Row>& rows) {
  RowWriter writer(f_, t.def, pages_.baseName());
  LongValuesByColumn longValues;
  // Each long-value column writes through its own pair of maps, taken from lvMaps.
  for (const auto& [col, maps] : t.lvMaps)
    longValues.writers[col] = std::make_unique<LongValueWriter>(pages_, maps.first, maps.second);
  TableRowPlacer placer(pages_, t.def);
  for (const Row& row : rows) {
    // The row is encoded, with its long values stored, before it is placed, and its address is
    // kept for the indexes.
    t.rowIds.push_back(placer.place(writer.encode(row, &longValues)));
    t.rows.push_back(row);
  }
  // Counts every row added to this plan so far.
  t.def.rowCount = static_cast<uint32_t>(t.rows.size());
}

void Builder::buildIndexes(TablePlan& t) {
  for (size_t i = 0; i < t.def.realIndexes.size(); ++i) {
    RealIndex& ri = t.def.realIndexes[i];
    std::vector<IndexEntry> entries;
    std::set<std::string> nullKeys;  // keys of rows whose indexed fields are all Null
    for (size_t r = 0; r < t.rows.size(); ++r) {
      bool allNull = true;
      // The search goes by col_num because, in Jet 4 system tables, a column's position differs
      // from its number.
      for (const IndexColumn& ic : ri.columns)
        for (size_t c = 0; c < t.def.columns.size(); ++c)
          if (t.def.columns[c].number == ic.columnNumber && !isNull(t.rows[r][c])) allNull = false;
      // When the index ignores Nulls, rows with every indexed field Null get no entry.
      if (allNull && ri.ignoreNulls()) continue;
      entries.push_back(IndexEntry{encodeKey(t.def, ri, t.rows[r], v_), t.rowIds[r].page, t.rowIds[r].row});
      if (allNull) nullKeys.insert(entries.back().key);
    }
    std::sort(entries.begin(), entries.end());
    uint32_t distinct = 0;
    // Counts runs of equal keys after the sort: keys A, A, B give 2.
    for (size_t k = 0; k < entries.size(); ++k) {
      if (k > 0 && entries[k].key == entries[k - 1].key) {
        // As in Jet, rows whose indexed fields are all Null never clash in a unique index.
        if (ri.unique() && !nullKeys.count(entries[k].key)) {
          std::string name;
          for (const IndexDef& li : t.def.indexes)
            if (li.realIndex == i) name = li.name;
          throw Error(kDuplicateKey, "Table « " + t.def.name + " » : valeur en double dans l'index « " + name + " ».");
        }
        continue;
      }
      ++distinct;
    }
    ri.uniqueCount = distinct;
    // The root was allocated in build before any row; buildIndexPages gets more pages through
    // allocate, and every page it returns goes into this index's map.
    const uint32_t root = ri.rootPage;
    for (auto& [number, bytes] :
         buildIndexPages(f_, t.tdefPages.front(), root, entries, [this] { return allocate(); })) {
      pages_.set(number, std::move(bytes));
      addToMap(t.indexMaps[i], number);
    }
  }
}

// Page 1: row 0 is the map of free pages (bit set = free): every page of the file is in use,
// pages past its end are free. Row 1 is kept empty, as the engine keeps it.
void Builder::writeGlobalMap() {
  // The pages in use before any extra map pages are added.
  const uint32_t used = pages_.pageCount();
  Bytes map;
  if (used <= inlineMapSpan(f_)) {
    std::vector<uint32_t> free;
    // Pages from the end of the file up to the span of the inline map are marked free.
    for (uint32_t p = used; p < inlineMapSpan(f_); ++p) free.push_back(p);
    map = inlineMapRow(f_, 0, free);
  } else {
    // One map page per span of pages, enough to cover the map pages themselves.
    const uint32_t span = mapPageSpan(f_);
    // Adding map pages can need one more map page. For example, with a span of 100 and 299 pages
    // used, 3 becomes 4, since (299 + 3 + 99) / 100 = 4; (299 + 4 + 99) / 100 = 4 then stops the
    // loop.
    uint32_t count = (used + span - 1) / span;
    while ((used + count + span - 1) / span > count) ++count;
    if (count > referenceMapSlots(f_)) refuse("Base trop grande pour sa table d'occupation.");
    std::vector<uint32_t> mapPages;
    for (uint32_t i = 0; i < count; ++i) mapPages.push_back(allocate());
    const uint32_t total = pages_.pageCount();
    std::vector<uint32_t> free;
    // Pages past the file's end, up to what the map pages cover, are free.
    for (uint32_t p = total; p < count * span; ++p) free.push_back(p);
    for (uint32_t i = 0; i < count; ++i) pages_.set(mapPages[i], referenceMapPage(f_, i, free));
    map = referenceMapRow(f_, mapPages);
  }
  const auto page = pages_.writablePage(Format::kPageGlobalUsageMap);
  // Page 1 is set up again here, so any earlier content of it is discarded.
  initDataPage(f_, page, Format::kPageGlobalUsageMap);
  putRow(f_, page, map);
  // Row 1 takes the full size of a map row, all zero.
  putRow(f_, page, Bytes(mapRowSize(f_), 0));
}

Bytes Builder::build(const std::vector<NewTable>& requests) {
  // These two calls must come first, so that the header is page 0 and the map is page 1.
  allocate();  // 0: header
  allocate();  // 1: free-page map
  for (const SystemTable& st : systemTables(v_)) {
    allocate();  // its TDEF, pages 2 to 5
    tables_.push_back(planSystemTable(st));
  }
  // The maps of every system table come before any of their index roots, and both come before the
  // first data pages.
  for (TablePlan& t : tables_) allocateMapsAndRoots(t);
  for (TablePlan& t : tables_)
    for (RealIndex& ri : t.def.realIndexes) ri.rootPage = allocate();
  // The catalog and its access rights start on the pages right after the system indexes.
  for (size_t i = 0; i < 2; ++i) {
    const TableDef& def = tables_[i].def;
    const uint32_t n = allocate();
    // Owned by its table's definition page, and recorded in both its owned-pages map and its
    // free-space map.
    initDataPage(f_, pages_.writablePage(n), def.tdefPage);
    addToMap(def.ownedPages, n);
    addToMap(def.freeSpacePages, n);
  }

  std::set<std::string> names;
  // Seeded with the system table names, so a user table may not reuse one in any letter case.
  for (const SystemTable& st : systemTables(v_)) names.insert(lower(st.name));
  for (const NewTable& request : requests) {
    if (!names.insert(lower(request.name)).second) refuse("Table en double : « " + request.name + " ».");
    TablePlan t = planUserTable(request);
    freshMapPage_ = true;  // each user table starts a map page of its own, as Access does
    allocateMapsAndRoots(t);
    // This table's index roots follow its own maps.
    for (RealIndex& ri : t.def.realIndexes) ri.rootPage = allocate();

    // Rows: autonumbers, then the rules every row meets, before anything is encoded.
    std::vector<Row> rows = request.rows;
    // A single counter per table, shared by its autonumber fields. A Null gets the highest value
    // so far plus one, and a given integer raises the highest: Null, 7, Null become 1, 7, 8.
    int64_t autonumber = 0;
    for (Row& row : rows) {
      if (row.size() != t.def.columns.size())
        throw Error(kTypeMismatch, "Table « " + request.name + " » : nombre de valeurs différent du nombre de champs.");
      for (size_t c = 0; c < row.size(); ++c) {
        if (!request.columns[c].autonumber) continue;
        if (isNull(row[c])) row[c] = autonumber + 1;
        if (const int64_t* n = std::get_if<int64_t>(&row[c])) autonumber = std::max(autonumber, *n);
      }
      // Rules are checked after autonumbers are filled, so a filled autonumber is never reported
      // as a missing value.
      if (const auto problem = checkRowRules(t.def, row)) {
        std::string where = "Table « " + request.name + " »";
        if (problem->field >= 0) where += ", champ « " + request.columns[size_t(problem->field)].name + " »";
        throw Error(problem->number, where + " : " + problem->what + ".");
      }
    }
    // Stores the highest autonumber used, or 0 when no row had one.
    t.def.nextAutonumber = static_cast<uint32_t>(autonumber);
    addRows(t, rows);
    tables_.push_back(std::move(t));
  }
  // Catalog rows, then access rights.
  TablePlan& objects = tables_[0];
  std::vector<Row> catalog;
  const int32_t sys = kSystemObjectFlags;
  catalog.push_back(catalogRow(objects, kIdTablesContainer, kIdRoot, "Tables", 3, Sid::Engine, sys, {}));
  catalog.push_back(catalogRow(objects, kIdDatabasesContainer, kIdRoot, "Databases", 3, Sid::Engine, sys, {}));
  catalog.push_back(catalogRow(objects, kIdRelationshipsContainer, kIdRoot, "Relationships", 3, Sid::Engine, sys, {}));
  catalog.push_back(catalogRow(objects, kIdMSysDb, kIdDatabasesContainer, "MSysDb", 2, Sid::Admin, sys, {}));
  std::vector<AceRow> aces = systemAces();
  for (const TablePlan& t : tables_) {
    // A table's catalog Id is its first definition page.
    const auto id = static_cast<int32_t>(t.tdefPages.front());
    if (t.def.tableType == kSystemTable) {
      catalog.push_back(catalogRow(objects, id, kIdTablesContainer, t.def.name, 1, Sid::Engine, sys, {}));
    } else {
      catalog.push_back(catalogRow(objects, id, kIdTablesContainer, t.def.name, 1, Sid::Admin, 0,
                                   encodeColumnProperties(f_, t.newColumns)));
      for (const AceRow& a : tableAces(id)) aces.push_back(a);
    }
  }
  // The catalog is written after every user table, so all Ids and names are known by then.
  addRows(objects, catalog);
  TablePlan& acl = tables_[1];
  std::vector<Row> aceRows;
  for (const AceRow& a : aces) {
    Row r(acl.def.columns.size());
    r[static_cast<size_t>(acl.def.findColumn("ObjectId"))] = int64_t{a.objectId};
    r[static_cast<size_t>(acl.def.findColumn("SID"))] = sidBytes(v_, a.sid);
    r[static_cast<size_t>(acl.def.findColumn("ACM"))] = int64_t{a.acm};
    r[static_cast<size_t>(acl.def.findColumn("FInheritable"))] = a.inheritable;
    aceRows.push_back(std::move(r));
  }
  addRows(acl, aceRows);

  // Indexes come after all rows, catalog and access rights included, because entries need each
  // row's address.
  for (TablePlan& t : tables_) buildIndexes(t);

  // Definitions come last: map rows, index roots, row counts, unique counts and the next
  // autonumber are final only now.
  for (TablePlan& t : tables_) {
    for (size_t i = 0; i < t.def.realIndexes.size(); ++i) {
      t.def.realIndexes[i].usedPagesRow = t.indexMaps[i].row;
      t.def.realIndexes[i].usedPagesPage = t.indexMaps[i].page;
    }
    // Replaces the placeholder maps used to size the definition with the real used and free maps.
    t.layout.longValueMaps.clear();
    for (const ColumnDef& c : t.def.columns)
      if (c.isLongValue())
        t.layout.longValueMaps.push_back(LongValueMaps{c.number, t.lvMaps[c.number].first, t.lvMaps[c.number].second});
    if (t.layout.systemTable) {
      std::map<uint16_t, std::string> byNumber;
      for (const ColumnDef& c : t.def.columns) byNumber[c.number] = lower(c.name);
      // In system tables, the maps follow the columns' name order, the same order the Jet 4
      // columns were sorted in.
      std::stable_sort(t.layout.longValueMaps.begin(), t.layout.longValueMaps.end(),
                       [&](const LongValueMaps& a, const LongValueMaps& b) {
                         return byNumber[a.columnNumber] < byNumber[b.columnNumber];
                       });
    }
    const Bytes def = encodeTableDefinition(f_, t.def, t.layout);
    // The page count was fixed at planning time; a definition that no longer fits those pages
    // cannot be written.
    if (tdefPageCount(f_, def.size()) != t.tdefPages.size()) throw std::logic_error("table definition changed size");
    const std::vector<Bytes> tp = tdefPages(f_, def, t.tdefPages);
    for (size_t i = 0; i < tp.size(); ++i) pages_.set(t.tdefPages[i], tp[i]);
  }

  pages_.set(0, headerPage(v_));
  // Written after every allocation, because it covers pageCount() and may itself append map pages.
  writeGlobalMap();
  return pages_.file();
}

}  // namespace

std::vector<uint8_t> buildDatabase(Version version, const std::vector<NewTable>& tables, const CreateOptions& options) {
  // A fixed timestamp makes the same tables give the same bytes.
  Builder b(version, options.timestamp.value_or(localNow()));
  return b.build(tables);
}

void createDatabase(const std::string& path, Version version, const std::vector<NewTable>& tables,
                    const CreateOptions& options) {
  namespace fs = std::filesystem;
  // A name ending in a separator names a folder, not a file.
  if (path.empty() || path.back() == '/' || path.back() == '\\') throw Error(kInvalidFileName, "« " + path + " » n'est pas un nom de fichier valide.");
  const fs::path target = fsPath(path);
  fs::path folder = target.parent_path();
  // A bare file name refers to the current folder.
  if (folder.empty()) folder = ".";
  if (!isFolder(utf8Path(folder))) throw Error(kPathNotFound, "Le dossier de « " + path + " » n'existe pas.");
  if (entryAt(path).type != EntryType::None) throw Error(kFileExists, "Le fichier « " + path + " » existe déjà.");

  // Built before the lock is taken, so any error in the tables stops everything before a file or
  // lock is touched.
  const std::vector<uint8_t> bytes = buildDatabase(version, tables, options);

  // Under the base's lock, so that no other writer of this name is at work and the leftovers
  // of a creation that died are nobody's.
  const std::string name = utf8Path(target.filename());
  BaseLock lock(path, name);
  // The sweep runs under the lock, so leftovers from a creation that died belong to no running
  // writer.
  sweepTemporaryFiles(path);
  DurableFile out(path, Placement::CreateNew, "Base « " + name + " »", "la base n'a pas été créée", options.faults);
  out.write(bytes);
  out.setMode(newFileMode(), processOwner(), processGroup());
  // At this point the file is already in place; only the folder sync failed, and the error says
  // so.
  if (!out.place().folderSynced)
    throw Error(kDiskIo, "Base « " + name + " » : la base est créée mais son dossier n'a pas pu être synchronisé.");
}

}  // namespace jet
