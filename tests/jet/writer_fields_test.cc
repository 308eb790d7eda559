// Field assignment on a table-type record set: French VB conversions, the errors that come at
// the assignment (3421, 3315, 3163) and at Update (3314), and the defaults of AddNew.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "jet/db/database.h"
#include "jet/util/error.h"
#include "jet/util/local_time.h"
#include "jet/util/vb_text.h"
#include "jet/write/create.h"
#include "jet/write/table_appender.h"
#include "support/test_paths.h"

namespace {

using namespace jet;
namespace fs = std::filesystem;

NewTable fieldsTable() {
  NewTable t;
  t.name = "fiche";
  // The lambda appends a column and returns a reference to the stored element, so a caller can set
  // one more property on the same line. Each reference is used before the next push_back, which
  // may reallocate the vector.
  auto col = [&](const char* name, ColumnType type, uint16_t size = 0) -> NewColumn& {
    NewColumn c;
    c.name = name;
    c.type = type;
    c.size = size;
    t.columns.push_back(c);
    return t.columns.back();
  };
  // The default is stored as expression text, so a text default keeps its double quotes. The
  // AddNew test expects the field to hold N without them.
  col("texte", ColumnType::Text, 10).defaultValue = "\"N\"";
  col("vide", ColumnType::Text, 10).allowZeroLength = true;
  // This is the only Required column. Update must refuse the record while it is still Null.
  col("oblig", ColumnType::Text, 20).required = true;
  col("entier", ColumnType::Integer).defaultValue = "0";
  col("long", ColumnType::Long);
  // Rnd() is a default the engine leaves Null, while Date() on the next line is evaluated.
  col("reel", ColumnType::Double).defaultValue = "Rnd()";
  col("jour", ColumnType::DateTime).defaultValue = "Date()";
  col("oui", ColumnType::Boolean).defaultValue = "Vrai";
  col("monnaie", ColumnType::Currency);
  col("memo", ColumnType::Memo);
  col("octet", ColumnType::Byte);
  NewIndex pk;
  pk.name = "PrimaryKey";
  pk.primary = true;
  // The key is on "long", so the AddNew test sets that field before each update.
  pk.columns = {{"long", true}};
  t.indexes.push_back(pk);
  return t;
}

class Fields : public ::testing::TestWithParam<Version> {
 protected:
  // Each test gets a fresh base in its own temporary folder, created for the Jet version under
  // test. A write session and an appender on "fiche" are opened before the test body runs.
  void SetUp() override {
    path_ = dir_.path() / "fiche.mdb";
    createDatabase(path_.string(), GetParam(), {fieldsTable()});
    session_ = WriteSession::open(path_.string());
    table_ = session_->table("FICHE");  // names without regard to letter case
  }
  // Gives a column's position in the appender's table definition. That position is what setText
  // and value take.
  int field(const char* name) const { return table_->table().findColumn(name); }

  testsupport::TempDir dir_;
  fs::path path_;
  std::unique_ptr<WriteSession> session_;
  // These members are declared after dir_ and session_, so C++ destroys the appender first, then
  // the session, and the temporary folder last.
  std::unique_ptr<TableAppender> table_;
};

// Commas are decimal separators and dates read day/month/year. For example, 12,3456 becomes
// Currency{123456}, that is 12.3456 times 10000. Noon on 25/12/2020 is the day number plus 0.5.
TEST_P(Fields, TextConvertsAsVisualBasicDoesOnAFrenchSystem) {
  struct Case {
    const char* field;
    const char* text;
    Value expected;
  } cases[] = {
      {"entier", "12", int64_t{12}},
      {"entier", " -7 ", int64_t{-7}},
      {"entier", "12,5", int64_t{12}},  // halves go to the even neighbour, as CInt does
      {"entier", "13,5", int64_t{14}},
      {"long", "2147483647", int64_t{2147483647}},
      {"octet", "255", int64_t{255}},
      {"reel", "3,5", 3.5},
      {"reel", "1E3", 1000.0},
      {"monnaie", "12,3456", Currency{123456}},
      {"jour", "25/12/2020", DateTime{double(daysFromCivil(2020, 12, 25))}},
      {"jour", "25/12/2020 12:00", DateTime{double(daysFromCivil(2020, 12, 25)) + 0.5}},
      {"oui", "Vrai", true},
      {"oui", "Faux", false},
      {"oui", "True", true},
      {"oui", "False", false},
      {"oui", "-1", true},
      {"oui", "0", false},
      {"texte", "abcdéfghïj", std::string("abcdéfghïj")},  // ten characters, accents included
      {"vide", "", std::string()},
      {"memo", "une longue histoire", std::string("une longue histoire")},
  };
  // One AddNew serves every case, and each setText replaces whatever an earlier case put in the
  // field.
  table_->addNew();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
    // A fatal assertion here stops the loop, so value is never read from a field whose assignment
    // threw.
    ASSERT_NO_THROW(table_->setText(field(c.field), c.text));
    EXPECT_EQ(table_->value(field(c.field)), c.expected);
  }
}

// 40000 is refused here with kConversion, at text conversion, while RowWriter's test gets
// kNumericOverflow for the same number given as an integer.
TEST_P(Fields, RefusedTextRaisesItsErrorAndLeavesTheField) {
  struct Case {
    const char* field;
    const char* text;
    int error;
  } cases[] = {
      {"entier", " ", kConversion},  {"entier", "", kConversion},      {"entier", "douze", kConversion},
      {"entier", "40000", kConversion}, {"octet", "-1", kConversion},  {"reel", " ", kConversion},
      {"reel", "1.000,5", kConversion}, {"jour", " ", kConversion},     {"jour", "31/02/2020", kConversion},
      {"jour", "demain", kConversion}, {"oui", "peut-être", kConversion}, {"monnaie", "1,2,3", kConversion},
      {"texte", "", kZeroLength},      {"memo", "", kZeroLength},
      {"texte", "abcdefghijk", kFieldTooSmall},  // eleven characters in a field of ten
  };
  table_->addNew();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
    // The field's value is taken before the attempt, whether that is a default or Null. The test
    // then checks that a refused text leaves it exactly as it was.
    const Value before = table_->value(field(c.field));
    try {
      table_->setText(field(c.field), c.text);
      // This line is reached only if setText returned without throwing.
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), c.error) << e.what();
    }
    EXPECT_EQ(table_->value(field(c.field)), before);
  }
}

TEST_P(Fields, AddNewGivesTheDefaultsAndUpdateChecksRequired) {
  table_->addNew();
  EXPECT_EQ(table_->value(field("texte")), Value(std::string("N")));
  EXPECT_EQ(table_->value(field("entier")), Value(int64_t{0}));
  EXPECT_EQ(table_->value(field("oui")), Value(true));
  EXPECT_TRUE(isNull(table_->value(field("reel"))));  // an expression the engine does not evaluate
  // The expected day comes from the local clock, as Date() gives the local date and not the UTC
  // one.
  const std::time_t now = std::time(nullptr);
  const std::tm tm = localTime(now);
  const auto* day = std::get_if<DateTime>(&table_->value(field("jour")));
  ASSERT_NE(day, nullptr);
  // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1. The tolerance of one day
  // covers a midnight passing between AddNew and the clock read.
  EXPECT_NEAR(day->days, double(daysFromCivil(tm.tm_year + 1900, unsigned(tm.tm_mon + 1), unsigned(tm.tm_mday))), 1.0);
  // Date() gives a whole day number, with no time-of-day fraction.
  EXPECT_EQ(day->days, std::floor(day->days));

  // With the key set, the only thing still wrong with the record is the Null in "oblig".
  table_->setText(field("long"), "1");
  try {
    table_->update();
    ADD_FAILURE() << "a Required field left Null was accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kRequired) << e.what();
  }
  // The refused Update leaves the record still being added, so the missing field can be filled and
  // Update tried again.
  table_->setText(field("oblig"), "présent");
  EXPECT_NO_THROW(table_->update());
  EXPECT_THROW(table_->setText(field("texte"), "x"), Error);  // no record being added any more
  // Nothing reaches the file before commit. The base is then reopened with the reader to see the
  // one stored row.
  session_->commit();
  auto db = Database::open(path_.string());
  const auto rows = db->readAll(*db->table("fiche"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][size_t(field("oblig"))], Value(std::string("présent")));
}

// Every Fields test runs once per Jet version, and the name lambda gives the suffixes Jet3 and
// Jet4.
INSTANTIATE_TEST_SUITE_P(Versions, Fields, ::testing::Values(Version::Jet3, Version::Jet4),
                         [](const auto& p) { return std::string(p.param == Version::Jet3 ? "Jet3" : "Jet4"); });

}  // namespace
