// Adding entries to index B-trees of copies of Access-made bases: the trees grow over several
// levels, stay in key order with their links right, and the bases still read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "jet/db/database.h"
#include "jet/file/page_store.h"
#include "jet/index/index_key.h"
#include "jet/index/index_reader.h"
#include "jet/index/index_writer.h"
#include "jet/util/error.h"
#include "support/test_paths.h"

namespace {

using jet::IndexPage;
using jet::IndexPageEntry;

// levels is the depth of the deepest page (the root is level 1), nodes counts the non-leaf pages
// visited and leaves counts the leaf pages.
struct TreeShape {
  int levels = 0;
  int nodes = 0;
  int leaves = 0;
};

// Checks what a reader relies on beyond the order of the entries: each node entry carries its
// child's last leaf entry, a node with several children names the last in `tail`, leaves are
// chained first to last, nodes only under one parent, and every page fits.
class TreeChecker {
 public:
  // The checker keeps references, so the page source and the table must outlive it.
  TreeChecker(jet::PageSource& pages, const jet::TableDef& t) : pages_(pages), t_(t) {}

  // State is reset on each call so one checker can check several trees; visit collects leaves left
  // to right, and their prev and next links are then checked against that order.
  TreeShape check(uint32_t root) {
    shape_ = {};
    leaves_.clear();
    visit(root, 1);
    for (size_t i = 0; i < leaves_.size(); ++i) {
      EXPECT_EQ(leaves_[i].prev, i == 0 ? 0u : leaves_[i - 1].number) << "leaf " << leaves_[i].number;
      EXPECT_EQ(leaves_[i].next, i + 1 == leaves_.size() ? 0u : leaves_[i + 1].number) << "leaf " << leaves_[i].number;
    }
    shape_.leaves = static_cast<int>(leaves_.size());
    return shape_;
  }

 private:
  // Returns the last leaf entry under the page.
  IndexPageEntry visit(uint32_t n, int level) {
    shape_.levels = std::max(shape_.levels, level);
    const IndexPage p = jet::parseIndexPage(pages_.page(n), n, pages_.format(), pages_.baseName());
    // Every page of the tree, leaf or node, must pass fitsOnPage.
    EXPECT_TRUE(jet::fitsOnPage(p, pages_.format())) << "page " << n;
    if (p.leaf) {
      // A leaf must have no tail; an empty leaf gives a default entry for its parent to compare
      // with.
      EXPECT_EQ(p.tail, 0u);
      leaves_.push_back(p);
      if (p.entries.empty()) return {};
      return p.entries.back();
    }
    ++shape_.nodes;
    std::vector<uint32_t> children;
    for (const auto& e : p.entries) {
      IndexPageEntry last = visit(e.child, level + 1);
      // Each node entry must repeat the key, page and row of the last leaf entry in the subtree it
      // points to.
      EXPECT_EQ(last.key, e.key) << "node " << n << " entry for " << e.child;
      EXPECT_EQ(last.page, e.page);
      EXPECT_EQ(last.row, e.row);
      children.push_back(e.child);
    }
    // The tail child is visited after the entries, so when a tail exists, the last leaf entry
    // under it is the last one under this node.
    IndexPageEntry last = p.entries.empty() ? IndexPageEntry{} : p.entries.back();
    if (p.tail != 0) {
      last = visit(p.tail, level + 1);
      children.push_back(p.tail);
    }
    // A node may have several children only if one of them is named in tail.
    EXPECT_TRUE(children.size() == 1 || p.tail != 0) << "node " << n << " has several children and no tail";
    // Child nodes are chained among themselves only.
    std::vector<IndexPage> kids;
    for (uint32_t c : children) kids.push_back(jet::parseIndexPage(pages_.page(c), c, pages_.format(), pages_.baseName()));
    // Sibling links are checked here only when the children are nodes; the chain of leaves is
    // checked across the whole tree in check().
    if (!kids.front().leaf) {
      for (size_t i = 0; i < kids.size(); ++i) {
        EXPECT_EQ(kids[i].prev, i == 0 ? 0u : kids[i - 1].number) << "node " << kids[i].number;
        EXPECT_EQ(kids[i].next, i + 1 == kids.size() ? 0u : kids[i + 1].number) << "node " << kids[i].number;
      }
    }
    // The child field is cleared so that the returned entry describes the leaf row alone.
    last.child = 0;
    return last;
  }

  jet::PageSource& pages_;
  const jet::TableDef& t_;
  TreeShape shape_;
  std::vector<IndexPage> leaves_;
};

// Columns other than the one with this number keep a default Value, which the tests use as null;
// with no matching column the whole row is null.
jet::Row rowWith(const jet::TableDef& t, uint16_t columnNumber, jet::Value v) {
  jet::Row row(t.columns.size());
  for (size_t i = 0; i < t.columns.size(); ++i) {
    if (t.columns[i].number == columnNumber) row[i] = std::move(v);
  }
  return row;
}

// Names mix accented letters, apostrophes and spaces with a number from 0 to 99999; a given seed
// always gives the same sequence, though two draws can repeat a name.
std::string frenchName(std::mt19937& rng) {
  static const char* first[] = {"Éloïse", "Jean-Noël", "Zoé", "Chloé", "Anaïs", "Raphaël", "Maëlle", "Noé",
                                "Léa", "Gaël", "Inès", "Hugo", "Ophélie", "Bérénice", "Loïc", "Agnès"};
  static const char* last[] = {"N'Diaye", "D'Alembert", "Lefèvre", "Dupré", "Châtelet", "Œuvray", "Müller",
                               "de la Tour", "Garçon", "Leroy", "Ébrard", "Straße"};
  std::uniform_int_distribution<size_t> a(0, std::size(first) - 1), b(0, std::size(last) - 1), n(0, 99999);
  return std::string(last[b(rng)]) + " " + first[a(rng)] + " " + std::to_string(n(rng));
}

// realIndex indexes the table's realIndexes, inserts is the number of keys added, and minLevels is
// the least tree depth the check expects afterwards.
struct Scenario {
  const char* file;
  const char* table;
  size_t realIndex;
  int inserts;
  bool ascendingOrder;  // rows added in key order (the append path)
  int minLevels;
};

class IndexWriterGrowth : public ::testing::TestWithParam<Scenario> {};

// The test reads the entries already in the index, inserts the new keys through an IndexWriter
// over a PageStore, commits, reopens the base, and compares the result with the old and new
// entries in sorted order before checking the tree's shape.
TEST_P(IndexWriterGrowth, ManyInsertsGrowTheTreeAndKeepItWhole) {
  const Scenario s = GetParam();
  testsupport::TempDir dir;
  const auto path = dir.copy(testsupport::corpusFile(s.file));

  std::shared_ptr<const jet::TableDef> t;
  jet::Version ver;
  std::vector<jet::IndexRowRef> before;
  {
    // The Database stays in this block so it closes before the PageStore opens the same file.
    auto db = jet::Database::open(path.string());
    t = db->table(s.table);
    ver = db->version();
    before = jet::readIndex(db->pages(), *t, t->realIndexes[s.realIndex]);
  }
  const jet::RealIndex& idx = t->realIndexes[s.realIndex];
  // Only single-column indexes are used, so each value makes one key.
  ASSERT_EQ(idx.columns.size(), 1u);
  const uint16_t col = idx.columns[0].columnNumber;
  const auto colIt = std::find_if(t->columns.begin(), t->columns.end(), [&](const auto& c) { return c.number == col; });
  ASSERT_NE(colIt, t->columns.end());

  // Values of the column's type; the rows they stand for live on pages far past the file.
  std::mt19937 rng(1234);
  std::vector<jet::Value> values;
  for (int i = 0; i < s.inserts; ++i) {
    if (colIt->type == jet::ColumnType::Text) {
      // Long texts make big keys, and so deep trees with few rows.
      std::string text = frenchName(rng);
      while (text.size() < 120) text += " " + frenchName(rng);
      // The column size is halved for Jet 4 and the result capped at 120 characters, with 1 at
      // least; a Jet 4 column of size 50 takes 25 characters.
      const size_t chars = std::max<size_t>(1, colIt->size / (ver == jet::Version::Jet4 ? 2 : 1));
      values.emplace_back(text.substr(0, std::min<size_t>(chars, 120)));
    } else {
      // Numbers 100000, 100007, 100014 and so on, all distinct.
      values.emplace_back(int64_t{100000 + i * 7});
    }
  }
  std::vector<std::string> keys;
  for (const auto& v : values) keys.push_back(jet::encodeKey(*t, idx, rowWith(*t, col, v), ver));
  // Sorting the key bytes makes the writer receive the keys in index order.
  if (s.ascendingOrder) std::sort(keys.begin(), keys.end());

  std::vector<jet::IndexRowRef> expected = before;
  int newKeys = 0;
  {
    auto store = jet::PageStore::open(path.string());
    jet::IndexWriter writer(*store, *t, idx);
    for (size_t i = 0; i < keys.size(); ++i) {
      // Each 200 keys share one page number starting at 0x100000; key 450 goes to page 0x100002,
      // row 50.
      const uint32_t page = 0x100000 + static_cast<uint32_t>(i / 200);
      const uint8_t row = static_cast<uint8_t>(i % 200);
      const bool had = writer.contains(keys[i]);
      // insert returns true only for a key not already present, so a repeated random text is
      // expected to return false.
      EXPECT_EQ(writer.insert(keys[i], page, row), !had);
      EXPECT_TRUE(writer.contains(keys[i]));
      newKeys += had ? 0 : 1;
      // Every insert adds an entry, including one whose key is already present, so each appears in
      // the expected list.
      expected.push_back({keys[i], page, row});
    }
    // Changes are committed before the store closes and the base is reopened for reading.
    store->commit();
  }
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
    // Expected entries are sorted with IndexPageEntry's own ordering and child 0, the order the
    // reopened index must list them in.
    return IndexPageEntry{a.key, a.page, a.row, 0} < IndexPageEntry{b.key, b.page, b.row, 0};
  });

  auto db = jet::Database::open(path.string());
  auto t2 = db->table(s.table);
  const auto after = jet::readIndex(db->pages(), *t2, t2->realIndexes[s.realIndex]);
  ASSERT_EQ(after.size(), expected.size());
  for (size_t i = 0; i < after.size(); ++i) {
    ASSERT_EQ(after[i].key, expected[i].key) << i;
    ASSERT_EQ(after[i].page, expected[i].page) << i;
    ASSERT_EQ(after[i].row, expected[i].row) << i;
  }
  TreeChecker checker(db->pages(), *t2);
  const TreeShape shape = checker.check(t2->realIndexes[s.realIndex].rootPage);
  // The tree must reach the scenario's minimum depth, and levels, nodes and leaves are recorded as
  // test properties.
  EXPECT_GE(shape.levels, s.minLevels) << "enough inserts for several levels";
  RecordProperty("levels", shape.levels);
  RecordProperty("nodes", shape.nodes);
  RecordProperty("leaves", shape.leaves);
  EXPECT_GT(newKeys, 0);

  // Every other index and table of the base still reads, here and in mdbtools.
  for (const auto& e : db->tables()) {
    auto other = db->table(e.name);
    // Each index of every table in the base must still walk without an error after the writes.
    for (const auto& ri : other->realIndexes) EXPECT_NO_THROW(jet::readIndex(db->pages(), *other, ri)) << e.name;
  }
  // The external mdb-export tool must read the modified table and exit with status 0.
  const auto r = testsupport::runMdbTool("mdb-export", {testsupport::toolArg(path), s.table});
  EXPECT_EQ(r.status, 0) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, IndexWriterGrowth,
    ::testing::Values(Scenario{"jet3/testIndexCodesV1997.mdb", "Table1", 1, 6000, false, 3},  // Access-made two-level tree
                      Scenario{"jet3/testV1997.mdb", "Table1", 0, 6000, true, 3},             // rows in key order
                      Scenario{"jet4/testV2000.mdb", "Table1", 0, 8000, false, 3},
                      Scenario{"jet4/testUnicodeCompV2003.mdb", "Table", 1, 8000, true, 3},
                      Scenario{"jet4/indexCursorTestV2000.mdb", "test", 0, 30000, true, 2}),  // small keys
    [](const auto& param) {
      // Test names join the file stem, the table and the insert order, for example
      // testV1997_Table1_inOrder.
      std::string n = std::filesystem::path(param.param.file).stem().string() + "_" + param.param.table;
      return n + (param.param.ascendingOrder ? "_inOrder" : "_random");
    });

TEST(IndexWriter, DuplicateKeysAndUniqueness) {
  testsupport::TempDir dir;
  const auto path = dir.copy(testsupport::corpusFile("jet4/testV2000.mdb"));
  auto db = jet::Database::open(path.string());
  auto t = db->table("Table1");
  const jet::Version ver = db->version();
  // The Database is released before the PageStore opens the same file.
  db.reset();

  auto store = jet::PageStore::open(path.string());
  // The primary key of Table1 (column A, text) is unique; letter case does not make a new key.
  size_t pk = 0;
  // pk takes the real index of the primary logical index; it stays 0 if no index is primary.
  for (const auto& d : t->indexes) {
    if (d.primary()) pk = d.realIndex;
  }
  ASSERT_TRUE(jet::indexIsUnique(*t, pk));
  const uint16_t colA = t->realIndexes[pk].columns[0].columnNumber;
  const auto existing = jet::readIndex(*store, *t, t->realIndexes[pk]);
  ASSERT_FALSE(existing.empty());

  jet::Row upper = rowWith(*t, colA, std::string("ABCDEFG"));
  jet::Row fresh = rowWith(*t, colA, std::string("zz nouveau"));
  jet::Row nulls = rowWith(*t, colA, jet::Value{});
  // Upper case gives the same key bytes as the "abcdefg" already stored, so it counts as a
  // duplicate; a row whose key column is null is not one.
  EXPECT_TRUE(jet::wouldDuplicate(*store, *t, pk, upper, ver));  // "abcdefg" is there
  EXPECT_FALSE(jet::wouldDuplicate(*store, *t, pk, fresh, ver));
  EXPECT_FALSE(jet::wouldDuplicate(*store, *t, pk, nulls, ver));
  // The duplicate checks must leave the store unmodified.
  EXPECT_FALSE(store->dirty()) << "checking writes nothing";

  jet::IndexWriter writer(*store, *t, t->realIndexes[pk]);
  const std::string key = jet::encodeKey(*t, t->realIndexes[pk], fresh, ver);
  EXPECT_TRUE(writer.insert(key, 0x200000, 1));
  // A second row with the same key adds an entry but returns false; the identical entry inserted
  // again adds nothing, so the index grows by two.
  EXPECT_FALSE(writer.insert(key, 0x200000, 2)) << "same key bytes, another row: not a new key";
  EXPECT_FALSE(writer.insert(key, 0x200000, 2)) << "the same entry twice is kept once";
  EXPECT_EQ(jet::readIndex(*store, *t, t->realIndexes[pk]).size(), existing.size() + 2);
  EXPECT_TRUE(jet::wouldDuplicate(*store, *t, pk, fresh, ver));

  // A key one byte longer than maxKeyLength is rejected with a jet::Error.
  EXPECT_THROW(writer.insert(std::string(writer.maxKeyLength() + 1, 'x'), 0x200000, 3), jet::Error);
}

TEST(IndexWriter, IgnoreNullsLeavesNullRowsOut) {
  jet::TableDef t;
  jet::ColumnDef c;
  c.name = "n";
  c.type = jet::ColumnType::Long;
  c.number = 3;
  t.columns.push_back(c);
  jet::RealIndex idx;
  idx.columns.push_back({3, true});
  // With flag 0x02 set, a null value gives no key; with flags 0, the null value gives a single
  // zero byte, and the Long value 1 gives five bytes.
  idx.flags = 0x02;
  EXPECT_FALSE(jet::rowIndexKey(t, idx, {jet::Value{}}, jet::Version::Jet4).has_value());
  idx.flags = 0;
  EXPECT_EQ(jet::rowIndexKey(t, idx, {jet::Value{}}, jet::Version::Jet4), std::string(1, '\0'));
  EXPECT_EQ(jet::rowIndexKey(t, idx, {int64_t{1}}, jet::Version::Jet4)->size(), 5u);
}

TEST(IndexWriter, DamagedTreeIsRefusedBeforeAnyWrite) {
  testsupport::TempDir dir;
  const auto path = dir.copy(testsupport::corpusFile("jet3/testIndexCodesV1997.mdb"));
  auto db = jet::Database::open(path.string());
  auto t = db->table("Table1");
  db.reset();
  auto store = jet::PageStore::open(path.string());
  const auto& idx = t->realIndexes[0];
  // The root's tail points back at the root: a loop.
  auto root = store->writablePage(idx.rootPage);
  const auto& f = store->format();
  // Writes the root's own page number into its tail field as four little-endian bytes, in the same
  // way as put32le.
  for (int i = 0; i < 4; ++i) root[f.offsetIndexTailPage + i] = static_cast<uint8_t>(idx.rootPage >> (8 * i));
  jet::IndexWriter writer(*store, *t, idx);
  try {
    // The writer must detect the loop and throw kCorrupt when it walks the tree to insert.
    writer.insert(std::string("\x7f\xff\xff", 3), 0x100000, 0);
    FAIL() << "no error";
  } catch (const jet::Error& e) {
    EXPECT_EQ(e.number(), jet::kCorrupt);
  }
}

}  // namespace

namespace {

// The longest text keys a Text(255) column can give still go into an index, many times over,
// and the pages they split keep the tree whole.
TEST(IndexWriter, LongestTextKeysFit) {
  for (const char* file : {"jet3/testV1997.mdb", "jet4/testV2000.mdb"}) {
    testsupport::TempDir dir;
    const auto path = dir.copy(testsupport::corpusFile(file));
    std::shared_ptr<const jet::TableDef> t;
    jet::Version ver;
    {
      auto db = jet::Database::open(path.string());
      t = db->table("Table1");
      ver = db->version();
    }
    // A copy of the first column retyped as Text lets appendColumnKey encode text keys whatever
    // the column's real type.
    jet::ColumnDef text = t->columns[0];
    text.type = jet::ColumnType::Text;
    // Worst cases: "ßé" pairs in Jet 3 (two inline bytes and three accent nibbles per pair);
    // unprintable characters in Jet 4 (four bytes each at the end of the key).
    const std::string worst3 = [] { std::string s; for (int i = 0; i < 128; ++i) s += "ß\xC3\xA9"; return s; }();
    // A run of 255 '-' characters is the Jet 4 worst case.
    const std::string worst4 = std::string(255, '-');
    auto store = jet::PageStore::open(path.string());
    jet::IndexWriter writer(*store, *t, t->realIndexes[1]);
    for (int i = 0; i < 60; ++i) {
      std::string key;
      // Each text is the first 200 bytes of the worst case, then the number i, then the whole
      // worst case, so all 60 keys differ.
      jet::appendColumnKey(key, text, (ver == jet::Version::Jet3 ? worst3 : worst4).substr(0, 200) + std::to_string(i) +
                                          (ver == jet::Version::Jet3 ? worst3 : worst4),
                           true, ver);
      // The encoded key must fit within the writer's limit before it is inserted.
      ASSERT_LE(key.size(), writer.maxKeyLength()) << file;
      // All 60 entries point at page 0x100000 and differ by row, from 0 to 59.
      writer.insert(key, 0x100000, static_cast<uint8_t>(i));
    }
    TreeChecker checker(*store, *t);
    EXPECT_GE(checker.check(t->realIndexes[1].rootPage).levels, 2) << file;
    // The index must list the 60 new entries plus the 2 entries the base already held.
    EXPECT_EQ(jet::readIndex(*store, *t, t->realIndexes[1]).size(), 60u + 2u) << file;
  }
}

}  // namespace
