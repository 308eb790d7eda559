// Walking the index B-trees of the Access-made corpus: every index gives exactly its table's
// rows, in key order, with the key bytes the encoder computes from each row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "jet/db/database.h"
#include "jet/file/page_source.h"
#include "jet/index/index_key.h"
#include "jet/index/index_reader.h"
#include "jet/table/data_page.h"
#include "jet/table/row_reader.h"
#include "jet/util/error.h"
#include "jet/util/text.h"
#include "support/test_paths.h"

namespace {

// Writes v as four little-endian bytes starting at `at`, so 0x01020304 becomes 04 03 02 01; `at()`
// throws std::out_of_range rather than writing past the buffer.
void put32le(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

// Matches each index column to the table column with the same number and returns false at the
// first one whose value in the row is not null; an index with no columns counts as all null.
bool allNull(const jet::TableDef& t, const jet::RealIndex& idx, const jet::Row& row) {
  for (const auto& ic : idx.columns) {
    for (size_t i = 0; i < t.columns.size(); ++i) {
      if (t.columns[i].number == ic.columnNumber && !jet::isNull(row[i])) return false;
    }
  }
  return true;
}

// Totals summed over the whole corpus walk; at the end every entry must be counted either in
// keysChecked or in walkedOnly.
struct Walked {
  int indexes = 0, entries = 0, keysChecked = 0;
  int unreadable = 0;  // tables whose rows the reader does not decode
  int walkedOnly = 0;  // entries of ACE indexes whose keys the engine does not encode
};

// Checks one index against its table; returns a description of each difference.
std::vector<std::string> checkIndex(jet::Database& db, const jet::TableDef& t, size_t number, Walked& w) {
  std::vector<std::string> problems;
  const jet::RealIndex& idx = t.realIndexes[number];
  // Every problem message starts with the base's file name, the table and the index number, so one
  // failing run can list many indexes.
  const std::string where = std::filesystem::path(db.path()).filename().string() + " " + t.name + " index " +
                            std::to_string(number);
  // A jet::Error from the walk is not caught here; it reaches the test, which records it with the
  // same location prefix.
  const auto entries = jet::readIndex(db.pages(), t, idx);  // the walk itself must succeed
  ++w.indexes;
  w.entries += static_cast<int>(entries.size());

  // An entry whose (page, row) pair is already in the set makes insert return false, which flags
  // the row as listed twice.
  std::set<std::pair<uint32_t, uint8_t>> seen;
  for (const auto& e : entries) {
    if (!seen.insert({e.page, e.row}).second) problems.push_back(where + ": row listed twice");
  }
  std::string why;
  // On refusal, canEncodeIndex writes its reason into `why`, which the problem message below
  // quotes.
  if (!jet::canEncodeIndex(t, idx, db.version(), &why)) {
    // The engine writes no ACE base: the keys it does not encode there (the 2010 "General"
    // text order, complex columns) are walked and checked for duplicates, not compared.
    if (db.aceVersion() != 0) {
      // Counting these entries as walkedOnly keeps the final balance keysChecked + walkedOnly ==
      // entries true; outside an ACE base an index that cannot be encoded is reported as a problem
      // instead.
      w.walkedOnly += static_cast<int>(entries.size());
      return problems;
    }
    problems.push_back(where + ": not encodable (" + why + ")");
    return problems;
  }

  // Rows the reader cannot decode (a column type it does not know) cannot be compared.
  std::multiset<std::string> rowKeys;
  // Any jet::Error during the scan counts the table as unreadable and skips the comparison; the
  // test then fails on unreadable != 0.
  try {
    db.scan(t, [&](const jet::Row& row) {
      // An ignore-nulls index leaves out rows whose index columns are all null, so such rows are
      // left out here too, keeping rowKeys comparable with the index entries.
      if (!(idx.ignoreNulls() && allNull(t, idx, row))) rowKeys.insert(jet::encodeKey(t, idx, row, db.version()));
      return true;
    });
  } catch (const jet::Error&) {
    ++w.unreadable;
    return problems;
  }

  // A code page of 0 falls back to 1252.
  jet::CodePageDecoder codePage(db.codePage() ? db.codePage() : 1252);
  jet::RowReader reader(db.pages(), t, codePage);
  std::multiset<std::string> indexKeys;
  for (const auto& e : entries) {
    indexKeys.insert(e.key);
    jet::Row row;
    // The row each entry points at is decoded from that page and slot and its key encoded again,
    // which checks that the entry carries the right key for the right row; the multiset comparison
    // below checks only the counts of keys.
    reader.decode(jet::rowAt(db.pages(), e.page, e.row, t.name), e.page, row);
    ++w.keysChecked;
    if (jet::encodeKey(t, idx, row, db.version()) != e.key) {
      problems.push_back(where + ": key of row " + std::to_string(e.page) + ":" + std::to_string(e.row) + " differs");
    }
  }
  // The same rows as the table holds, no more, no fewer.
  if (rowKeys != indexKeys) problems.push_back(where + ": index and table rows differ");
  // Multisets compare every key together with its count, so a key repeated in a non-unique index
  // must occur as often in the table as in the index.
  return problems;
}

// Errors are caught per index, so one damaged index does not stop the walk of the remaining ones;
// every problem becomes a separate failure at the end.
TEST(IndexReader, EveryCorpusIndexListsItsTableInKeyOrder) {
  Walked w;
  std::vector<std::string> problems;
  for (const auto& file : testsupport::corpusFiles()) {
    auto db = jet::Database::open(file.string());
    for (const auto& entry : db->tables()) {
      auto t = db->table(entry.name);
      for (size_t i = 0; i < t->realIndexes.size(); ++i) {
        try {
          auto p = checkIndex(*db, *t, i, w);
          problems.insert(problems.end(), p.begin(), p.end());
        } catch (const jet::Error& e) {
          problems.push_back(file.filename().string() + " " + t->name + " index " + std::to_string(i) + ": " + e.what());
        }
      }
    }
  }
  for (const auto& p : problems) ADD_FAILURE() << p;
  RecordProperty("indexes", w.indexes);
  RecordProperty("entries", w.entries);
  RecordProperty("keysChecked", w.keysChecked);
  // These lower bounds make the test fail if the corpus is missing or the walk finds far fewer
  // indexes, entries or checked keys than the corpus holds.
  EXPECT_GT(w.indexes, 150);
  EXPECT_GT(w.entries, 5000);
  EXPECT_GT(w.keysChecked, 4000);
  EXPECT_EQ(w.unreadable, 0) << "tables whose rows the reader cannot decode";
  // An index that returned early (unreadable, or not encodable outside an ACE base) leaves its
  // entries in neither count, so this check fails in those cases as well.
  EXPECT_EQ(w.keysChecked + w.walkedOnly, w.entries);
  RecordProperty("walkedOnly", w.walkedOnly);
}

// Each index of this table must span at least two leaves, chained in walk order with prev and
// next, where 0 marks both ends.
TEST(IndexReader, MultiLevelTreeHasLinkedLeaves) {
  auto db = jet::Database::open(testsupport::corpusFile("jet3/testIndexCodesV1997.mdb").string());
  auto t = db->table("Table1");
  for (const auto& idx : t->realIndexes) {
    const auto leaves = jet::indexLeaves(db->pages(), *t, idx);
    ASSERT_GE(leaves.size(), 2u);
    for (size_t i = 0; i < leaves.size(); ++i) {
      EXPECT_EQ(leaves[i].prev, i == 0 ? 0 : leaves[i - 1].number);
      EXPECT_EQ(leaves[i].next, i + 1 == leaves.size() ? 0 : leaves[i + 1].number);
    }
  }
}

// A page source over a copy of a base's pages, for damaging them in memory.
class MemoryPages : public jet::PageSource {
 public:
  // Every page is copied up front, so damage done through raw() changes only this copy and never
  // the base file; format_ refers to the source's format, so the source must outlive this object.
  explicit MemoryPages(jet::PageSource& from) : format_(from.format()), name_(from.baseName()) {
    for (uint32_t n = 0; n < from.pageCount(); ++n) {
      auto p = from.page(n);
      pages_.emplace_back(p.begin(), p.end());
    }
  }
  const jet::Format& format() const override { return format_; }
  uint32_t pageCount() const override { return static_cast<uint32_t>(pages_.size()); }
  std::span<const uint8_t> page(uint32_t n) override {
    // A page number past the copy throws kCorrupt, so a damaged pointer such as the tail past the
    // end gives a corruption error rather than an out-of-bounds read.
    if (n >= pages_.size()) throw jet::Error(jet::kCorrupt, "page " + std::to_string(n));
    return pages_[n];
  }
  const std::string& baseName() const override { return name_; }
  // Writable access to a copied page, with no bounds check on n.
  std::vector<uint8_t>& raw(uint32_t n) { return pages_[n]; }

 private:
  const jet::Format& format_;
  std::string name_;
  std::vector<std::vector<uint8_t>> pages_;
};

// Each damage is applied to a fresh in-memory copy, and readIndex must throw kCorrupt with the
// base's file name in the message instead of looping or returning entries.
TEST(IndexReader, DamagedTreesAreReportedNotFollowed) {
  auto db = jet::Database::open(testsupport::corpusFile("jet3/testIndexCodesV1997.mdb").string());
  auto t = db->table("Table1");
  const jet::RealIndex& idx = t->realIndexes[0];
  const jet::Format& f = db->pages().format();
  const uint32_t root = idx.rootPage;
  const auto rootPage = jet::parseIndexPage(db->pages().page(root), root, f, "x");
  // The root must be a node so that it has a tail child to redirect; that tail is the leaf the
  // later damages change.
  ASSERT_FALSE(rootPage.leaf);
  const uint32_t tail = rootPage.tail;

  struct Damage {
    const char* what;
    std::function<void(MemoryPages&)> apply;
  } damages[] = {
      {"tail points back at the root", [&](MemoryPages& m) { put32le(m.raw(root), f.offsetIndexTailPage, root); }},
      {"tail past the end", [&](MemoryPages& m) { put32le(m.raw(root), f.offsetIndexTailPage, 0x7FFFFF); }},
      {"child is a data page", [&](MemoryPages& m) { put32le(m.raw(root), f.offsetIndexTailPage, t->tdefPage); }},
      {"leaf of another table", [&](MemoryPages& m) { put32le(m.raw(tail), 4, 2); }},
      {"bitmap beyond the page", [&](MemoryPages& m) { m.raw(tail)[f.offsetIndexBitmap + f.indexBitmapLength - 1] = 0x80; }},
      {"prefix longer than the entry", [&](MemoryPages& m) { m.raw(tail)[f.offsetIndexPrefixLength] = 0xFF; }},
      {"entries out of order", [&](MemoryPages& m) {
         auto& p = m.raw(tail);
         // Swaps the first 40 bytes of the entry area with the 40 bytes that start 200 bytes
         // further on, putting entries out of key order.
         std::swap_ranges(p.begin() + f.offsetIndexFirstEntry, p.begin() + f.offsetIndexFirstEntry + 40,
                          p.begin() + f.offsetIndexFirstEntry + 200);
       }},
      {"zeroed leaf", [&](MemoryPages& m) { std::fill(m.raw(tail).begin(), m.raw(tail).end(), 0); }},
  };
  // A new copy for each damage keeps the damages from adding up.
  for (const auto& d : damages) {
    MemoryPages m(db->pages());
    d.apply(m);
    try {
      jet::readIndex(m, *t, idx);
      ADD_FAILURE() << d.what << ": no error";
    } catch (const jet::Error& e) {
      EXPECT_EQ(e.number(), jet::kCorrupt) << d.what;
      // The file name in the message comes from the page source's baseName, which MemoryPages
      // copies from the real base.
      EXPECT_NE(std::string(e.what()).find("testIndexCodesV1997.mdb"), std::string::npos) << d.what << ": " << e.what();
    }
  }
}

}  // namespace

namespace {

// Every index page Access wrote, decoded and encoded again, gives Access's bytes back: header,
// prefix (Access compresses only pages that need it), entry bitmap, entries and free space.
TEST(IndexPage, EncodingReproducesEveryAccessPage) {
  int pages = 0, compressed = 0, nodes = 0;
  auto files = testsupport::corpusFiles();
  // Files in the reference folder are checked along with the corpus.
  for (const auto& e : std::filesystem::directory_iterator(testsupport::dataDir() / "reference"))
    files.push_back(e.path());
  for (const auto& file : files) {
    auto source = jet::FilePageSource::open(file.string());
    const jet::Format& f = source->format();
    // Page 0 is skipped; scanning starts at page 1.
    for (uint32_t n = 1; n < source->pageCount(); ++n) {
      const auto raw = source->page(n);
      // Only pages whose first byte is the index leaf or index node type and whose second byte is
      // 1 are parsed; every other page is skipped.
      if ((raw[0] != jet::Format::kPageIndexLeaf && raw[0] != jet::Format::kPageIndexNode) || raw[1] != 1) continue;
      const jet::IndexPage page = jet::parseIndexPage(raw, n, f, source->baseName());
      std::vector<uint8_t> out(f.pageSize);
      jet::writeIndexPage(out, page, f);
      // Bytes 2–3 of the written page hold its free space as a little-endian count, and only the
      // bytes before that free space are compared; for example, a 4096-byte page with 1000 free
      // bytes compares its first 3096 bytes.
      const size_t used = f.pageSize - (out[2] | (out[3] << 8));
      ASSERT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(used), raw.begin()))
          << file.filename() << " page " << n;
      ++pages;
      // A page counts as compressed when pagePrefix gives a shared prefix longer than zero.
      compressed += jet::pagePrefix(page, f) > 0;
      nodes += !page.leaf;
    }
  }
  EXPECT_GT(pages, 300);
  EXPECT_GE(compressed, 5);
  EXPECT_GE(nodes, 8);
}

}  // namespace
