// A base this engine made takes appended records like one Access made: the sample Orvaline
// base grows through the append path, and its indexes still hold every row in key order.
#include <gtest/gtest.h>

#include <filesystem>

#include "jet/database.h"
#include "jet/index_reader.h"
#include "jet/table_appender.h"
#include "support/test_paths.h"

namespace fs = std::filesystem;
using namespace jet;

TEST(CreateThenAppend, SampleOrvaline) {
  testsupport::TempDir dir;
  auto r = testsupport::run(testsupport::shellQuote((testsupport::binDir() / "quillon-mdb").string()) + " sample " +
                            testsupport::shellQuote(dir.path().string()) + " --pupils 40");
  ASSERT_EQ(r.status, 0) << r.err;
  const fs::path base = dir.path() / "ORVALINE" / "ORVALINE.MDB";
  const int added = 400;  // enough to split the index pages of a 2 KiB-page base
  {
    auto session = WriteSession::open(base.string());
    auto t = session->table("enfants");
    for (int i = 0; i < added; ++i) {
      t->addNew();
      t->setText(0, "Lefèvre-" + std::to_string(i % 37));
      t->setText(1, "Anaïs");
      t->setText(3, std::to_string(1000 + i));
      t->update();
    }
    session->commit();
  }
  auto db = Database::open(base.string());
  auto t = db->table("enfants");
  const std::vector<Row> rows = db->readAll(*t);
  ASSERT_EQ(rows.size(), static_cast<size_t>(40 + added));
  // Defaults of the catalog's properties reach the new records.
  EXPECT_EQ(rows.back()[23], Value{int64_t{1}});
  EXPECT_EQ(rows.back()[31], Value{std::string("01")});
  for (const RealIndex& ri : t->realIndexes) {
    const std::vector<IndexRowRef> entries = readIndex(db->pages(), *t, ri);
    EXPECT_EQ(entries.size(), rows.size());
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const IndexRowRef& a, const IndexRowRef& b) { return a.key < b.key; }));
  }
  auto csv = testsupport::run(testsupport::mdbTool("mdb-export") + " " + testsupport::shellQuote(base.string()) +
                              " enfants | wc -l");
  EXPECT_EQ(std::stoi(csv.out), 40 + added + 1);
}
