// Appending through the façade's table-type record set: AddNew, Fields(i).Value = text,
// Update, Close, with Jet's numbers at the assignment and at Update.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "jet/db/database.h"
#include "jet/util/error.h"
#include "platform/dao.h"
#include "support/test_paths.h"

namespace {

int errorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const jet::Error& e) {
    return e.number();
  }
  return 0;
}

QString qpath(const std::filesystem::path& p) { return QString::fromUtf8(p.u8string().c_str()); }

TEST(DaoTable, AppendedRecordsReachTheBaseWhenTheRecordSetCloses) {
  for (const char* file : {"jet3/testV1997.mdb", "jet4/testV2000.mdb"}) {
    SCOPED_TRACE(file);
    testsupport::TempDir dir;
    const auto copy = dir.copy(testsupport::corpusFile(file));
    auto db = dao::Database::open(qpath(copy));
    auto rs = db->openRecordset(QStringLiteral("Table1"), dao::dbOpenTable);
    EXPECT_EQ(errorOf([&] { rs->setValue(0, QStringLiteral("x")); }), jet::kNoCurrentRecord);
    rs->addNew();
    rs->setValue(0, QStringLiteral("Noël"));
    rs->setValue(1, QStringLiteral("N'Diaye"));
    EXPECT_EQ(errorOf([&] { rs->setValue(3, QStringLiteral(" ")); }), jet::kConversion);  // D: Integer
    rs->setValue(3, QStringLiteral("12"));
    rs->setValue(6, QStringLiteral("14/07/1989"));
    rs->update();
    // The first record's key again: refused, and nothing of it written.
    rs->addNew();
    rs->moveFirst();
    const QString firstKey = rs->text(0);
    rs->setValue(0, firstKey);
    EXPECT_EQ(errorOf([&] { rs->update(); }), jet::kDuplicateKey);
    rs->close();
    db->close();

    auto check = jet::Database::open(copy.string());
    const auto rows = check->readAll(*check->table("Table1"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back()[0], jet::Value(std::string("Noël")));
    EXPECT_EQ(rows.back()[3], jet::Value(int64_t{12}));
  }
}

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// One record added to Table1 of `copy`, not yet closed.
std::unique_ptr<dao::Recordset> addOne(dao::Database& db) {
  auto rs = db.openRecordset(QStringLiteral("Table1"), dao::dbOpenTable);
  rs->addNew();
  rs->setValue(0, QStringLiteral("Nouveau"));
  rs->update();
  return rs;
}

// What is added without close() never reaches the file: rollback(), or a record set simply
// dropped, leaves the base byte for byte as it was.
TEST(DaoTable, RecordsNotClosedLeaveTheBaseAsItWas) {
  testsupport::TempDir dir;
  const auto copy = dir.copy(testsupport::corpusFile("jet4/testV2000.mdb"));
  const std::string before = bytesOf(copy);
  auto db = dao::Database::open(qpath(copy));
  {
    auto rs = addOne(*db);
    rs->rollback();
    int n = 0;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) ++n;
    EXPECT_EQ(n, 2);  // the record set no longer holds the dropped record either
    rs->close();       // nothing left to write
  }
  { auto dropped = addOne(*db); }
  db->close();
  EXPECT_EQ(bytesOf(copy), before);
}

// A commit that cannot be made is reported by close(), and the base keeps what the other
// program wrote.
TEST(DaoTable, CloseReportsAFailedCommit) {
  testsupport::TempDir dir;
  const auto copy = dir.copy(testsupport::corpusFile("jet4/testV2000.mdb"));
  auto db = dao::Database::open(qpath(copy));
  auto rs = addOne(*db);
  {
    std::ofstream other(copy, std::ios::binary | std::ios::app);  // another program writes meanwhile
    other << std::string(4096, '\0');
  }
  const std::string changed = bytesOf(copy);
  EXPECT_NE(errorOf([&] { rs->close(); }), 0);
  EXPECT_EQ(errorOf([&] { rs->addNew(); }), 3420);  // closed all the same
  db->close();
  EXPECT_EQ(bytesOf(copy), changed);
}

}  // namespace
