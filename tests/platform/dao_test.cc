// The database façade on Access-made bases: record sets as text, errors with Jet's numbers,
// table definitions.
#include <gtest/gtest.h>

#include <QString>
#include <fstream>

#include "jet/util/error.h"
#include "platform/dao.h"
#include "support/test_paths.h"

namespace {

QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Runs fn and gives the number of the jet::Error it throws, or 0 when it throws nothing; any other
// exception passes through.
int errorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const jet::Error& e) {
    return e.number();
  }
  return 0;
}

// Reads every field of the current record as text, with a Null shown as <Null>, since value()
// returns an empty optional for it.
std::vector<QString> currentRecord(const dao::Recordset& rs) {
  std::vector<QString> out;
  for (int i = 0; i < rs.fieldCount(); ++i) out.push_back(rs.value(i).value_or(QStringLiteral("<Null>")));
  return out;
}

TEST(Dao, ReadsAStatementAsFrenchText) {
  for (const char* file : {"jet3/testV1997.mdb", "jet4/testV2000.mdb"}) {
    SCOPED_TRACE(file);
    auto db = dao::Database::open(qpath(testsupport::corpusFile(file)));
    EXPECT_EQ(db->name(), qpath(testsupport::corpusFile(file)));
    // The doubled space and the lower-case table name must still parse; exactly one record
    // matches.
    auto rs = db->openRecordset(QStringLiteral("SELECT *  FROM table1 WHERE c > '0' ORDER BY A"));
    ASSERT_EQ(rs->fieldCount(), 9);
    EXPECT_EQ(rs->fieldName(0), "A");
    EXPECT_EQ(rs->fieldName(8), "I");
    ASSERT_FALSE(rs->eof());
    // French formats: decimal comma, day/month/year dates, and Vrai for true.
    const std::vector<QString> expected = {"abcdefg", "hijklmnop", "2",      "222", "333333333",
                                           "444,555", "21/09/1974", "3,5", "Vrai"};
    EXPECT_EQ(currentRecord(*rs), expected);
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    // Past the last record, reading a field and moving on both raise kNoCurrentRecord.
    EXPECT_EQ(errorOf([&] { rs->value(0); }), jet::kNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->moveNext(); }), jet::kNoCurrentRecord);
    rs->moveFirst();
    EXPECT_EQ(rs->text(0), "abcdefg");
    // Fields run from 0 to 8, so index 9 is kItemNotFound.
    EXPECT_EQ(errorOf([&] { rs->value(9); }), jet::kItemNotFound);
    EXPECT_EQ(errorOf([&] { rs->addNew(); }), 3027);  // a statement's records are read-only
    rs->close();
    db->close();
  }
}

TEST(Dao, EmptyResultAndNullFollowJet) {
  auto db = dao::Database::open(qpath(testsupport::corpusFile("jet3/testIndexCodesV1997.mdb")));
  // No row matches, so the record set opens at its end and moveFirst has no record to land on.
  auto none = db->openRecordset(QStringLiteral("SELECT * FROM Table1 WHERE name='personne'"));
  EXPECT_TRUE(none->eof());
  EXPECT_EQ(errorOf([&] { none->moveFirst(); }), jet::kNoCurrentRecord);

  // Nulls come first in the order; read as text they are error 94.
  auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Table1 ORDER BY data"));
  ASSERT_FALSE(rs->eof());
  // Field 1 of the first record in data order is Null: an empty optional through value(),
  // kNullAsText through text().
  EXPECT_FALSE(rs->value(1).has_value());
  EXPECT_EQ(errorOf([&] { rs->text(1); }), jet::kNullAsText);
  EXPECT_TRUE(rs->value(0).has_value());
}

TEST(Dao, OpenFailuresCarryJetNumbers) {
  testsupport::TempDir dir;
  // A file with the .mdb ending but only plain text in it, for kNotDatabase.
  const auto junk = dir.path() / "pas une base.mdb";
  std::ofstream(junk) << "Ceci n'est pas une base Access, seulement du texte.";
  struct Case {
    QString path;
    int error;
  };
  // A missing folder and a missing file in a folder that exists get different numbers; an empty
  // path gets kInvalidFileName.
  const Case cases[] = {
      {qpath(dir.path() / "absent" / "base.mdb"), jet::kPathNotFound},
      {qpath(dir.path() / "absente.mdb"), jet::kFileNotFound},
      {QString(), jet::kInvalidFileName},
      {qpath(junk), jet::kNotDatabase},
  };
  for (const auto& c : cases)
    EXPECT_EQ(errorOf([&] { dao::Database::open(c.path); }), c.error) << c.path.toStdString();

  auto db = dao::Database::open(qpath(testsupport::corpusFile("jet3/testV1997.mdb")));
  EXPECT_EQ(errorOf([&] { db->openRecordset(QStringLiteral("SELECT * FROM absente")); }), jet::kTableNotFound);
  // Z is no column of Table1, so it is taken as a parameter left without a value; comparing D with
  // text gives kTypeMismatch.
  EXPECT_EQ(errorOf([&] { db->openRecordset(QStringLiteral("SELECT * FROM Table1 WHERE Z='1'")); }),
            jet::kTooFewParameters);
  EXPECT_EQ(errorOf([&] { db->openRecordset(QStringLiteral("SELECT * FROM Table1 WHERE D='x'")); }),
            jet::kTypeMismatch);
  db->close();
  // Once the database is closed, any record set it would open is refused with 3420.
  EXPECT_EQ(errorOf([&] { db->openRecordset(QStringLiteral("SELECT * FROM Table1")); }), 3420);
}

TEST(Dao, OpensFileNamesWithAccents) {
  testsupport::TempDir dir;
  const auto copy = dir.copy(testsupport::corpusFile("jet4/testV2000.mdb"));
  // The copy is renamed to an accented name and passed in through its UTF-8 form.
  const auto accented = dir.path() / "élèves de l'école.mdb";
  std::filesystem::rename(copy, accented);
  auto db = dao::Database::open(QString::fromUtf8(accented.u8string().c_str()));
  auto rs = db->openRecordset(QStringLiteral("Table1"), dao::dbOpenTable);
  int n = 0;
  // A table-type record set starts on its first record; both rows are counted.
  for (; !rs->eof(); rs->moveNext()) ++n;
  EXPECT_EQ(n, 2);
}

TEST(Dao, TableDefsDescribeTablesFieldsAndIndexes) {
  for (const char* file : {"jet3/testV1997.mdb", "jet4/testV2000.mdb"}) {
    SCOPED_TRACE(file);
    auto db = dao::Database::open(qpath(testsupport::corpusFile(file)));
    const auto defs = db->tableDefs();
    const dao::TableDefInfo* table1 = nullptr;
    bool sawSystem = false;
    for (const auto& d : defs) {
      if (d.name == "Table1") table1 = &d;
      if (d.name == "MSysObjects") {
        sawSystem = true;
        // System tables carry both bits of 0x80000002, and Table1 neither.
        EXPECT_EQ(d.attributes & 0x80000002u, 0x80000002u);
      }
    }
    EXPECT_TRUE(sawSystem);
    ASSERT_NE(table1, nullptr);
    EXPECT_EQ(table1->attributes & 0x80000002u, 0u);
    ASSERT_EQ(table1->fields.size(), 9u);
    EXPECT_EQ(table1->fields[0].name, "A");
    EXPECT_EQ(table1->fields[0].type, 10);  // Text
    EXPECT_EQ(table1->fields[0].size, 50);  // characters, in both versions
    EXPECT_EQ(table1->fields[1].size, 100);
    EXPECT_EQ(table1->fields[6].type, 8);   // Date/Time
    EXPECT_EQ(table1->fields[2].defaultValue, "0");
    const dao::IndexInfo* pk = nullptr;
    for (const auto& ix : table1->indexes)
      if (ix.name == "PrimaryKey") pk = &ix;
    ASSERT_NE(pk, nullptr);
    EXPECT_TRUE(pk->primary);
    EXPECT_TRUE(pk->unique);
    EXPECT_FALSE(pk->foreign);
    // The primary key covers field A alone, listed by name.
    EXPECT_EQ(pk->fields, QStringList{"A"});
  }
}

TEST(Dao, DescendingIndexFieldsArePrefixed) {
  auto db = dao::Database::open(qpath(testsupport::corpusFile("jet3/testIndexCodesV1997.mdb")));
  bool sawDescending = false;
  for (const auto& d : db->tableDefs()) {
    // Only tables whose name ends in _desc are checked; one of their index fields must be prefixed
    // with a minus sign.
    if (!d.name.endsWith("_desc")) continue;
    for (const auto& ix : d.indexes)
      for (const QString& f : ix.fields) sawDescending = sawDescending || f.startsWith('-');
  }
  EXPECT_TRUE(sawDescending);
}

}  // namespace
