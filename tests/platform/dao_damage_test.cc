// A base with one damaged table definition: the other tables stay listed and readable.
#include <gtest/gtest.h>

#include <QString>
#include <fstream>

#include "jet/db/database.h"
#include "jet/util/error.h"
#include "platform/dao.h"
#include "support/test_paths.h"

namespace {

TEST(DaoDamage, DamagedTableDefinitionLeavesTheOtherTablesListed) {
  testsupport::TempDir dir;
  const auto path = dir.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  // The table's definition page number is read through the plain reader, in its own scope, so the
  // base is closed again before its bytes are overwritten.
  uint32_t page = 0;
  {
    auto db = jet::Database::open(path.string());
    page = db->table("Table2")->tdefPage;
  }
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // Pages are taken as 2048 bytes here, so page 5 would start at byte 10240; the whole
    // definition page becomes zeros.
    f.seekp(std::streamoff(page) * 2048);
    const std::string zeros(2048, '\0');
    f.write(zeros.data(), std::streamsize(zeros.size()));
  }
  auto db = dao::Database::open(QString::fromStdString(path.string()));
  const auto defs = db->tableDefs();
  bool sawDamaged = false, sawTable1 = false;
  for (const auto& d : defs) {
    if (d.name == "Table2") {
      sawDamaged = true;
      // The damaged table is still listed, only without fields, while Table1 keeps its own.
      EXPECT_TRUE(d.fields.empty());
    }
    if (d.name == "Table1") {
      sawTable1 = true;
      EXPECT_FALSE(d.fields.empty());
    }
  }
  EXPECT_TRUE(sawDamaged);
  EXPECT_TRUE(sawTable1);
  // Only reading its rows is refused, with Jet's kCorrupt.
  try {
    db->openRecordset(QStringLiteral("SELECT * FROM Table2"));
    ADD_FAILURE() << "a damaged table opened";
  } catch (const jet::Error& e) {
    EXPECT_EQ(e.number(), jet::kCorrupt);
  }
}

}  // namespace
