// Appending records to copies of Access-made bases: afterwards the engine and mdb-export read
// every old and new record, and every index holds exactly the table's rows in key order.
#include <gtest/gtest.h>

#include <set>

#include "jet/db/database.h"
#include "jet/file/page_source.h"
#include "jet/file/usage_map.h"
#include "jet/util/error.h"
#include "jet/write/create.h"
#include "jet/write/table_appender.h"
#include "support/test_paths.h"
#include "writer_support.h"

namespace {

using namespace jet;
namespace fs = std::filesystem;

// A value of the column's kind, different for each k; text carries accents, a hyphen and an
// apostrophe, and starts with k so that truncation keeps it unique.
Value sampleValue(const ColumnDef& c, int k, Version v) {
  const size_t chars = v == Version::Jet4 ? c.size / 2u : c.size;
  auto text = [&](std::string s) {
    // Cut on whole UTF-8 characters.
    std::string out;
    size_t count = 0;
    for (size_t i = 0; i < s.size() && count < chars;) {
      size_t len = (static_cast<unsigned char>(s[i]) >= 0xC0) ? 2 : 1;
      out += s.substr(i, len);
      i += len;
      ++count;
    }
    return out;
  };
  switch (c.type) {
    case ColumnType::Text: return text(std::to_string(k) + " Éloïse-Noël N'Diaye");
    case ColumnType::Memo:
      return k % 3 == 0 ? std::string(300 + k, 'm') + " é" : "mémo " + std::to_string(k);
    case ColumnType::Boolean: return k % 2 == 0;
    case ColumnType::Byte: return int64_t{k % 200 + 50};
    case ColumnType::Integer: return int64_t{20000 + k};
    case ColumnType::Long: return int64_t{700000 + k};
    case ColumnType::Currency: return Currency{k * 12345};
    case ColumnType::Single: return static_cast<float>(k) + 0.5f;
    case ColumnType::Double: return k * 1.25;
    case ColumnType::DateTime: return DateTime{40000.0 + k + 0.25};
    case ColumnType::Guid: {
      Guid g;
      for (int i = 0; i < 16; ++i) g.bytes[size_t(i)] = static_cast<uint8_t>(k * 7 + i);
      return g;
    }
    case ColumnType::Binary: return Bytes(std::min<size_t>(c.size, 8), static_cast<uint8_t>(k));
    case ColumnType::OLE: return Bytes(k % 2 ? 150 : 20, static_cast<uint8_t>(k));
    case ColumnType::Numeric: {
      Decimal d;
      d.precision = c.precision;
      d.scale = c.scale;
      d.mantissa = static_cast<unsigned>(k * 3);
      return d;
    }
    case ColumnType::Complex:
    case ColumnType::BigInt:
    case ColumnType::ExtDateTime:
      break;  // Access 2007+ types: no base the engine writes holds them
  }
  return {};
}

struct Target {
  const char* file;
  const char* table;
  int records;
};

class AppendToCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(AppendToCorpus, OldAndNewRecordsReadBackAndIndexesMatch) {
  const Target target = GetParam();
  testsupport::TempDir dir;
  const fs::path copy = dir.copy(testsupport::corpusFile(target.file));

  auto before = Database::open(copy.string());
  const auto defBefore = before->table(target.table);
  const std::vector<Row> oldRows = before->readAll(*defBefore);
  const Version ver = before->version();
  // Jet 3 counts each index's entries beside its distinct keys.
  auto entryCounts = [](Database& db, const TableDef& def) {
    std::vector<uint32_t> counts;
    const Format& f = db.pages().format();
    for (size_t r = 0; r < def.realIndexes.size(); ++r)
      counts.push_back(u32(db.pages().page(def.tdefPage).data() + f.tdefFixedSize + r * f.realIndexCountBlockSize +
                           Format::kOffsetRealIndexEntryCountJet3));
    return counts;
  };
  const std::vector<uint32_t> entriesBefore = entryCounts(*before, *defBefore);
  before.reset();

  std::vector<Row> added;
  {
    auto session = WriteSession::open(copy.string());
    auto t = session->table(target.table);
    for (int k = 0; k < target.records; ++k) {
      t->addNew();
      for (int i = 0; i < t->fieldCount(); ++i) {
        const ColumnDef& c = t->table().columns[size_t(i)];
        if (c.autonumber()) continue;
        // Foreign keys are set Null over their default 0: a Null relates to nothing (the
        // check has its own test).
        t->setValue(i, c.name.rfind("otherfk", 0) == 0 ? Value{} : sampleValue(c, k, ver));
      }
      Row expect;
      for (int i = 0; i < t->fieldCount(); ++i) expect.push_back(t->value(i));
      t->update();
      added.push_back(expect);
    }
    session->commit();
  }
  EXPECT_FALSE(fs::exists(lockFilePath(copy.string()))) << "the lock file outlives the write";

  auto after = Database::open(copy.string());
  const auto def = after->table(target.table);
  const std::vector<Row> rows = after->readAll(*def);
  ASSERT_EQ(rows.size(), oldRows.size() + added.size());
  EXPECT_EQ(def->rowCount, defBefore->rowCount + added.size());
  for (size_t i = 0; i < oldRows.size(); ++i) EXPECT_EQ(rows[i], oldRows[i]) << "old record " << i;
  for (size_t i = 0; i < added.size(); ++i) EXPECT_EQ(rows[oldRows.size() + i], added[i]) << "new record " << i;

  CodePageDecoder cp(after->codePage());
  const auto located = writertest::locatedRows(after->pages(), *def, cp);
  ASSERT_EQ(located.size(), rows.size());
  writertest::expectIndexesMatchRows(after->pages(), *def, ver, located);

  // The count of distinct keys grows by the keys that were new.
  for (size_t r = 0; r < def->realIndexes.size(); ++r) {
    std::set<std::string> oldKeys, allKeys;
    for (size_t i = 0; i < located.size(); ++i) {
      const auto key = rowIndexKey(*def, def->realIndexes[r], located[i].values, ver);
      if (!key) continue;
      allKeys.insert(*key);
      if (i < oldRows.size()) oldKeys.insert(*key);
    }
    EXPECT_EQ(def->realIndexes[r].uniqueCount - defBefore->realIndexes[r].uniqueCount, allKeys.size() - oldKeys.size())
        << "distinct keys of index " << r;
    if (ver == Version::Jet3) {
      size_t newEntries = 0;
      for (size_t i = oldRows.size(); i < located.size(); ++i)
        if (rowIndexKey(*def, def->realIndexes[r], located[i].values, ver)) ++newEntries;
      EXPECT_EQ(entryCounts(*after, *def)[r] - entriesBefore[r], newEntries) << "entries of index " << r;
    }
  }

  const auto out = testsupport::runMdbTool("mdb-export", {testsupport::toolArg(copy), target.table});
  EXPECT_EQ(out.status, 0) << out.err;
  for (const ColumnDef& c : def->columns)
    if (c.type == ColumnType::Text && !c.autonumber()) {
      for (int k = 0; k < target.records; ++k)
        EXPECT_NE(out.out.find(std::get<std::string>(sampleValue(c, k, ver))), std::string::npos)
            << "mdb-export lacks record " << k;
      break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, AppendToCorpus,
    ::testing::Values(Target{"jet3/testIndexCodesV1997.mdb", "Table1", 40},            // text primary key
                      Target{"jet3/testIndexCodesV1997.mdb", "Table1_desc", 40},       // descending key
                      Target{"jet3/testIndexCodesV1997.mdb", "Table11", 30},           // autonumber, asc + desc
                      Target{"jet3/testIndexCodesV1997.mdb", "Table12_asc_desc", 30},  // two columns
                      Target{"jet3/indexTestV1997.mdb", "Table1", 30},                 // four indexes
                      Target{"jet3/testV1997.mdb", "Table1", 30},                      // every scalar type
                      Target{"jet4/testV2000.mdb", "Table1", 30},
                      Target{"jet4/testUnicodeCompV2003.mdb", "Table", 30},            // accents, compression
                      Target{"jet4/testIndexPropertiesV2003.mdb", "TableUnique2_temp", 30},
                      Target{"jet4/testIndexPropertiesV2003.mdb", "TableIgnoreNulls1", 30},
                      Target{"jet4/fixedTextTestV2000.mdb", "users", 20},
                      Target{"jet3/test2V1997.mdb", "MSP_PROJECTS", 12},               // memo and OLE
                      Target{"jet4/test2V2000.mdb", "MSP_PROJECTS", 12}),
    [](const auto& param) {
      std::string n = std::string(param.param.file) + "_" + param.param.table;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// A duplicate key is refused before any page changes: committing leaves the file as it was.
TEST(AppendRefused, DuplicateKeyLeavesTheBaseByteIdentical) {
  for (const char* file : {"jet3/testIndexCodesV1997.mdb", "jet4/testV2000.mdb"}) {
    testsupport::TempDir dir;
    const fs::path copy = dir.copy(testsupport::corpusFile(file));
    const auto original = testsupport::fileBytes(copy);
    auto db = Database::open(copy.string());
    const auto def = db->table("Table1");
    const Row first = db->readAll(*def).front();
    db.reset();
    {
      auto session = WriteSession::open(copy.string());
      auto t = session->table("Table1");
      t->addNew();
      for (int i = 0; i < t->fieldCount(); ++i) t->setValue(i, first[size_t(i)]);
      try {
        t->update();
        ADD_FAILURE() << file << ": a repeated primary key was accepted";
      } catch (const Error& e) {
        EXPECT_EQ(e.number(), kDuplicateKey) << e.what();
      }
      // Letter case does not make a text key new: Access compares key bytes.
      if (const auto* s = std::get_if<std::string>(&first[0])) {
        std::string upper = *s;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        t->setValue(0, upper);
        EXPECT_THROW(t->update(), Error);
      }
      session->commit();
    }
    EXPECT_EQ(testsupport::fileBytes(copy), original) << file;
  }
}

// Table1.otherfk1 and otherfk2 lie on the many side of two enforced relationships.
TEST(AppendRefused, ForeignKeyWithoutMatchIsRefused) {
  testsupport::TempDir dir;
  const fs::path copy = dir.copy(testsupport::corpusFile("jet3/indexTestV1997.mdb"));
  auto session = WriteSession::open(copy.string());
  auto t = session->table("Table1");
  const int id = t->table().findColumn("id"), fk1 = t->table().findColumn("otherfk1"),
            fk2 = t->table().findColumn("otherfk2");
  t->addNew();
  t->setValue(fk2, Value{});  // its default 0 matches no record of Table3 either
  t->setValue(id, int64_t{5000});
  t->setValue(fk1, int64_t{999999});
  try {
    t->update();
    ADD_FAILURE() << "a foreign key without match was accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kNoMatchingKey) << e.what();
  }
  auto db = Database::open(testsupport::corpusFile("jet3/indexTestV1997.mdb").string());
  const auto table2 = db->table("Table2");
  const Row existing = db->readAll(*table2).front();
  t->setValue(fk1, existing[size_t(table2->findColumn("id"))]);
  EXPECT_NO_THROW(t->update());
  // A record appended to the one side in the same session is found at once.
  auto t2 = session->table("Table2");
  t2->addNew();
  t2->setValue(t2->table().findColumn("id"), int64_t{424242});
  t2->update();
  t->addNew();
  t->setValue(fk2, Value{});
  t->setValue(id, int64_t{5001});
  t->setValue(fk1, int64_t{424242});
  EXPECT_NO_THROW(t->update());
}

// Enough long keys to split leaves and nodes over several levels, and enough rows for the
// table's inline page map to become a reference map.
TEST(AppendMany, SplitsIndexPagesOverLevelsAndPromotesTheUsageMap) {
  struct Case {
    const char* file;
    const char* table;
    const char* key;
    int records;
    int filled;  // text fields filled whole, so that rows take many pages
  };
  for (const Case& k : {Case{"jet3/testV1997.mdb", "Table2", "column1", 3000, 24},
                        Case{"jet4/testV2000.mdb", "Table2", "column1", 3000, 8}}) {
    testsupport::TempDir dir;
    const fs::path copy = dir.copy(testsupport::corpusFile(k.file));
    const auto exportLines = [&] {
      return testsupport::lineCount(testsupport::runMdbTool("mdb-export", {testsupport::toolArg(copy), k.table}).out);
    };
    const size_t linesBefore = exportLines();
    {
      auto session = WriteSession::open(copy.string());
      auto t = session->table(k.table);
      const int key = t->table().findColumn(k.key);
      const Version ver = session->version();
      for (int r = 0; r < k.records; ++r) {
        t->addNew();
        for (int i = 0; i < t->fieldCount(); ++i) {
          const ColumnDef& c = t->table().columns[size_t(i)];
          if (c.type != ColumnType::Text) continue;
          const size_t chars = ver == Version::Jet4 ? c.size / 2u : c.size;
          // Keys in scrambled order, long enough that a page holds few of them; the other
          // text fields full.
          std::string v = i == key ? std::to_string((r * 7919) % k.records) + std::string(60, 'x') + "é"
                                   : std::string(chars, 'd');
          if (i != key && i > k.filled) continue;
          t->setText(i, v.substr(0, std::min(v.size(), chars)));
        }
        t->update();
      }
      session->commit();
    }
    auto db = Database::open(copy.string());
    const auto def = db->table(k.table);
    CodePageDecoder cp(db->codePage());
    const auto located = writertest::locatedRows(db->pages(), *def, cp);
    ASSERT_EQ(located.size(), def->rowCount);
    const int depth = writertest::expectIndexesMatchRows(db->pages(), *def, db->version(), located);
    EXPECT_GE(depth, 3) << k.file << ": the index did not grow node levels";
    // No page the table or its indexes use is offered as free by the base's free-page map,
    // within the window it covers (an inline free-page map that moved forward, as Access's
    // own files do, forgets the pages it left behind).
    {
      std::set<uint32_t> used;
      for (const auto& l : located) used.insert(l.page);
      for (const RealIndex& ri : def->realIndexes) used.insert(ri.rootPage);
      auto store = PageStore::open(copy.string());
      const auto globalPage = store->page(Format::kPageGlobalUsageMap);
      const RowBounds g = rowBounds(*store, globalPage, Format::kPageGlobalUsageMap, 0);
      const uint32_t windowStart = globalPage[g.start] == Format::kMapInline ? u32(globalPage.data() + g.start + 1) : 0;
      EXPECT_GT(windowStart + (g.end - g.start - 5) * 8, store->pageCount()) << "the window misses the last pages";
      UsageMap freePages(*store, Format::kPageGlobalUsageMap, 0, UsageMap::Kind::GlobalFree);
      for (uint32_t p = 1; p < store->pageCount(); ++p) {
        const uint8_t type = store->page(p)[0];
        if (type == Format::kPageIndexLeaf || type == Format::kPageIndexNode || type == Format::kPageUsageMap) used.insert(p);
      }
      for (uint32_t p : used) {
        if (p >= windowStart) {
          EXPECT_FALSE(freePages.contains(p)) << k.file << ": page " << p << " in use marked free";
        }
      }
    }
    const auto mapPage = db->pages().page(def->ownedPages.page);
    const RowBounds b = rowBounds(db->pages(), mapPage, def->ownedPages.page, def->ownedPages.row);
    EXPECT_EQ(mapPage[b.start], Format::kMapReference) << k.file << ": the owned-pages map stayed inline";
    EXPECT_EQ(exportLines(), linesBefore + size_t(k.records)) << k.file;
  }
}


// Records refused after one index already took their entry (the key of a second index is too
// long for an index page), among thousands that split the first index's pages: each refused
// record leaves no trace, and every record around it keeps its entries.
TEST(AppendRefused, RecordRefusedAfterAnIndexTookItsEntryLeavesNoTrace) {
  testsupport::TempDir dir;
  const fs::path base = dir.path() / "refus.mdb";
  NewTable fiches;
  fiches.name = "fiches";
  for (const char* n : {"nom", "a", "b"}) {
    NewColumn c;
    c.name = n;
    c.type = ColumnType::Text;
    c.size = 255;
    fiches.columns.push_back(c);
  }
  NewIndex byName;
  byName.name = "nom";
  byName.columns = {{"nom", true}};
  NewIndex pair;
  pair.name = "ab";
  pair.columns = {{"a", true}, {"b", true}};
  fiches.indexes = {byName, pair};
  createDatabase(base.string(), Version::Jet4, {fiches});

  const int records = 3000;
  int refused = 0;
  {
    auto session = WriteSession::open(base.string());
    auto t = session->table("fiches");
    ASSERT_EQ(t->table().realIndexes.size(), 2u);
    ASSERT_EQ(t->table().realIndexes[1].columns.size(), 2u) << "the pair's entry must come second";
    for (int r = 0; r < records; ++r) {
      t->addNew();
      t->setText(0, std::to_string((r * 7919) % records) + std::string(60, 'x') + "é");
      const bool tooLong = r % 7 == 3;
      t->setText(1, tooLong ? std::string(255, '-') : "a" + std::to_string(r));
      t->setText(2, tooLong ? std::string(255, '-') : "b");
      try {
        t->update();
        EXPECT_FALSE(tooLong) << r;
      } catch (const Error& e) {
        EXPECT_TRUE(tooLong) << r << ": " << e.what();
        EXPECT_EQ(e.number(), kNotSupported);
        ++refused;
        t->cancelUpdate();
      }
    }
    session->commit();
  }
  auto db = Database::open(base.string());
  const auto def = db->table("fiches");
  CodePageDecoder cp(db->codePage());
  const auto located = writertest::locatedRows(db->pages(), *def, cp);
  ASSERT_EQ(located.size(), size_t(records - refused));
  EXPECT_EQ(def->rowCount, uint32_t(records - refused));
  EXPECT_GE(writertest::expectIndexesMatchRows(db->pages(), *def, db->version(), located), 2);
  const auto lines = testsupport::runMdbTool("mdb-export", {testsupport::toolArg(base), "fiches"});
  EXPECT_EQ(testsupport::lineCount(lines.out), size_t(records - refused + 1));
}

// A text index in a sort order the key encoder does not know: appending is refused with a
// clear message, rather than writing keys Access would not find.
TEST(AppendRefused, IndexTheEncoderCannotEncodeExactly) {
  testsupport::TempDir dir;
  const fs::path copy = dir.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  {
    auto db = Database::open(copy.string());
    const auto def = db->table("Table1");
    const uint16_t a = def->columns[size_t(def->findColumn("A"))].number;
    auto store = PageStore::open(copy.string());
    const Format& f = store->format();
    auto page = store->writablePage(def->tdefPage);
    const size_t columns = f.tdefFixedSize + def->realIndexes.size() * f.realIndexCountBlockSize;
    for (size_t i = 0; i < def->columns.size(); ++i) {
      uint8_t* c = page.data() + columns + i * f.columnBlockSize;
      if (u16(c + f.offsetColumnNumber) != a) continue;
      c[f.offsetColumnSortOrder] = 0x19;  // 0x0419: a sort order other than "General"
    }
    store->commit();
  }
  const std::string before = testsupport::fileBytes(copy);
  auto session = WriteSession::open(copy.string());
  auto t = session->table("Table1");
  t->addNew();
  t->setText(0, "clé");
  try {
    t->update();
    ADD_FAILURE() << "appended with keys the engine cannot encode";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kNotSupported);
    EXPECT_NE(std::string(e.what()).find("« A »"), std::string::npos) << e.what();
  }
  session->commit();
  EXPECT_EQ(testsupport::fileBytes(copy), before);
}

// The program may keep a base open for reading while it appends to it (a list read from the
// table being completed): the commit replaces the file all the same (Windows refuses to replace
// a file our own reader holds), and the reader goes on reading the base as it was.
TEST(AppendWhileRead, TheCommitReplacesABaseThisProcessReads) {
  testsupport::TempDir dir;
  const fs::path copy = dir.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  const std::string original = testsupport::fileBytes(copy);
  auto reader = Database::open(copy.string());
  const size_t rows = reader->readAll(*reader->table("Table1")).size();
  {
    auto session = WriteSession::open(copy.string());
    auto t = session->table("Table1");
    t->addNew();
    t->setText(0, "ajoutée");
    t->update();
    session->commit();
  }
  auto after = Database::open(copy.string());
  EXPECT_EQ(after->readAll(*after->table("Table1")).size(), rows + 1);
  auto asItWas = Database::openBytes(copy.string(), std::vector<uint8_t>(original.begin(), original.end()));
  for (const CatalogEntry& e : asItWas->tables())
    EXPECT_EQ(reader->readAll(*reader->table(e.name)), asItWas->readAll(*asItWas->table(e.name))) << e.name;
}

// Released, a reader has every page of its base and no longer needs the file.
TEST(AppendWhileRead, AReleasedReaderNoLongerNeedsItsFile) {
  testsupport::TempDir dir;
  const fs::path copy = dir.copy(testsupport::corpusFile("jet4/testV2000.mdb"));
  const std::string original = testsupport::fileBytes(copy);
  auto reader = Database::open(copy.string());
  releaseReaders(copy.string());
  fs::resize_file(copy, 0);
  auto asItWas = Database::openBytes(copy.string(), std::vector<uint8_t>(original.begin(), original.end()));
  for (const CatalogEntry& e : asItWas->tables())
    EXPECT_EQ(reader->readAll(*reader->table(e.name)), asItWas->readAll(*asItWas->table(e.name))) << e.name;
}

}  // namespace
