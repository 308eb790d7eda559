// The SELECT subset on rows held in memory: parsing, Jet's conversions, LIKE, order.
#include <gtest/gtest.h>

#include "jet/query/like.h"
#include "jet/query/sql_eval.h"
#include "jet/query/sql_parser.h"
#include "jet/util/error.h"
#include "jet/util/vb_text.h"

namespace jet {
namespace {

// Sets only the name and the type; every other field of ColumnDef keeps its default value.
ColumnDef column(const char* name, ColumnType type) {
  ColumnDef c;
  c.name = name;
  c.type = type;
  return c;
}

// The day number from daysFromCivil becomes the DateTime's whole part, with no time fraction;
// 30/12/1899 is day 0, so date(2000, 1, 1) holds 36526.
Value date(int y, unsigned m, unsigned d) { return DateTime{static_cast<double>(daysFromCivil(y, m, d))}; }
Value text(const char* s) { return std::string(s); }
// Wrapping in int64_t makes the Value hold its int64_t alternative, which is the one the Long
// fields and the id column use.
Value num(int64_t i) { return i; }

// A pupil table with every kind of field the filters meet, Nulls included.
class QueryEval : public ::testing::TestWithParam<Version> {
 protected:
  // The rows' order is the table order that ORDER BY ties fall back on, so several expected id
  // lists depend on it. Each row gives its values in the order of the columns list.
  QueryEval() {
    table_.name = "enfants";
    table_.columns = {column("id", ColumnType::Long),          column("nom", ColumnType::Text),
                      column("niveau", ColumnType::Text),      column("naissance", ColumnType::DateTime),
                      column("entree", ColumnType::Text),      column("age", ColumnType::Long),
                      column("taille", ColumnType::Single),    column("prix", ColumnType::Currency),
                      column("actif", ColumnType::Boolean),    column("ville", ColumnType::Text),
                      column("date naissance", ColumnType::DateTime), column("photo", ColumnType::OLE)};
    // A default-built Value is Null: vbText writes it as empty text and isNull accepts it.
    const Value null;
    rows_ = {
        {num(1), text("Dupont"), text("CM2"), date(2000, 3, 15), text("01/09/2005"), num(10), 1.4f,
         Currency{125000}, true, text("Paris"), date(2000, 3, 15), Bytes{1, 2}},
        {num(2), text("durand"), text("cm1"), date(1999, 9, 1), text("1/9/99"), num(11), 0.1f,
         Currency{1000}, false, text("L'Haÿ-les-Roses"), null, null},
        {num(3), text("Élodie"), text("CE2"), null, text("inconnue"), null, 1.2f, null, false,
         text("Évry"), null, null},
        {num(4), text("Martin"), text("CM2"), date(1999, 9, 2), null, num(9), 1.3f, Currency{0}, false,
         text("évian"), null, null},
        {num(5), text("elodie"), null, date(2001, 1, 1), text("15/03/2000"), num(10), 1.1f,
         Currency{-5000}, true, text("Eze"), null, null},
        {num(6), text("Émile"), text("GS"), date(2001, 1, 1), text(""), num(6), 1.0f, Currency{1},
         false, null, null, null},
    };
  }

  // Ids of the rows the statement returns, in order: "1,4".
  std::string ids(const std::string& sql) {
    // Parses, then filters and sorts the in-memory rows under the version this instance runs with.
    // Each id is turned to digits by vbText, so a statement that keeps no row gives "".
    const auto rows = sql::selectRows(sql::parseSelect(sql), table_, GetParam(), rows_);
    std::string out;
    for (const Row& r : rows) out += (out.empty() ? "" : ",") + vbText(r[0]);
    return out;
  }

  // Returns the jet::Error number, or 0 when the statement runs. A case that wrongly succeeds
  // therefore shows up as 0, and any other exception type escapes and fails the test.
  int errorOf(const std::string& sql) {
    try {
      ids(sql);
    } catch (const Error& e) {
      return e.number();
    }
    return 0;
  }

  // Only the columns and the name matter here; the filter binds field names in statements against
  // these columns.
  TableDef table_;
  std::vector<Row> rows_;
};

// Each case lists the ids in the order they come back. For "niveau > 'CE2'", the values CM2, cm1,
// CE2, CM2, Null and GS compare without regard to case: CM2, CM1 and GS are above CE2, CE2 is not,
// and the Null matches nothing, which gives "1,2,4,6".
TEST_P(QueryEval, SelectsAsJetDoes) {
  struct Case {
    const char* sql;
    const char* ids;
  };
  // Worked order for "ORDER BY age": the Null of row 3 comes first, then 6 (6), then 4 (9), then
  // rows 1 and 5 (both 10, kept in table order), then 2 (11). For "ORDER BY nom", Dupont and
  // durand sort together regardless of case, and elodie precedes Élodie and Émile because accents
  // sort after plain letters.
  const Case cases[] = {
      {"SELECT * FROM enfants", "1,2,3,4,5,6"},
      {"select *  from ENFANTS;", "1,2,3,4,5,6"},
      // Text ignores letter case, not accents.
      {"SELECT *  FROM enfants WHERE niveau='cm2'", "1,4"},
      {"SELECT * FROM enfants WHERE NIVEAU = 'CM1'", "2"},
      {"SELECT * FROM enfants WHERE nom='ELODIE'", "5"},
      {"SELECT * FROM enfants WHERE nom='élodie'", "3"},
      {"SELECT * FROM enfants WHERE niveau > 'CE2'", "1,2,4,6"},
      {"SELECT * FROM enfants WHERE niveau<'CM1'", "3"},
      // Null matches no comparison, <> included.
      {"SELECT * FROM enfants WHERE niveau<>'CM2'", "2,3,6"},
      {"SELECT * FROM enfants WHERE entree=''", "6"},
      // A doubled apostrophe is one apostrophe; brackets quote a name.
      {"SELECT * FROM enfants WHERE ville='l''haÿ-les-roses'", "2"},
      {"SELECT * FROM [enfants] WHERE [ville] like '*''*'", "2"},
      {"SELECT * FROM enfants WHERE [date naissance]=CVDATE(' 15/03/2000') ", "1"},
      {"SELECT * FROM enfants WHERE ville = \"Paris\"", "1"},
      // LIKE: case-insensitive, * ? # and sets.
      {"SELECT * FROM enfants WHERE nom like '*DU*'", "1,2"},
      {"SELECT * FROM enfants WHERE nom LIKE 'd?pont'", "1"},
      {"SELECT * FROM enfants WHERE niveau like 'C[EM]#'", "1,2,3,4"},
      {"SELECT * FROM enfants WHERE niveau like 'C[!E]*'", "1,2,4"},
      {"SELECT * FROM enfants WHERE nom like '[a-e]*'", "1,2,5"},
      {"SELECT * FROM enfants WHERE age like '1#'", "1,2,5"},
      {"SELECT * FROM enfants WHERE naissance like '*/1999'", "2,4"},
      {"SELECT * FROM enfants WHERE nom like '**'", "1,2,3,4,5,6"},
      {"SELECT * FROM enfants WHERE nom like '*[*'", ""},
      // Numbers, dates, booleans, currency: the text converts to the field's type.
      {"SELECT * FROM enfants WHERE age > '9,5'", "1,2,5"},
      {"SELECT * FROM enfants WHERE age = ' 10 '", "1,5"},
      {"SELECT * FROM enfants WHERE age >= 10", "1,2,5"},
      {"SELECT * FROM enfants WHERE age > 9.75", "1,2,5"},
      {"SELECT * FROM enfants WHERE prix < 1E-4", "4,5"},
      {"SELECT * FROM enfants WHERE age <= '9'", "4,6"},
      {"SELECT * FROM enfants WHERE taille = '0,1'", "2"},
      {"SELECT * FROM enfants WHERE prix = '0,1'", "2"},
      {"SELECT * FROM enfants WHERE prix < '0,0001'", "4,5"},
      {"SELECT * FROM enfants WHERE prix = '12,50'", "1"},
      {"SELECT * FROM enfants WHERE actif = 'Vrai'", "1,5"},
      {"SELECT * FROM enfants WHERE actif <> 'faux'", "1,5"},
      {"SELECT * FROM enfants WHERE naissance = '01/09/1999'", "2"},
      {"SELECT * FROM enfants WHERE naissance>CVDATE(' 01/09/1999') ", "1,4,5,6"},
      {"SELECT * FROM enfants WHERE naissance<CVDATE('2/9/99')", "2"},
      // A date against a text field compares each row's text as a date.
      {"SELECT * FROM enfants WHERE entree>CVDATE(' 01/09/1999') ", "1,5"},
      {"SELECT * FROM enfants WHERE entree=CVDATE(' 01/09/1999') ", "2"},
      // Two conditions; AND binds tighter than OR.
      {"SELECT *  FROM enfants WHERE niveau='CM2' OR nom like 'd*' ORDER BY id", "1,2,4"},
      {"SELECT *  FROM enfants WHERE niveau='CM2' AND age < '10'", "4"},
      {"SELECT * FROM enfants WHERE nom='Martin' OR niveau='cm2' AND age='10'", "1,4"},
      // ORDER BY: Nulls first, ties keep table order, letter case ignored, accents after.
      {"SELECT * FROM enfants ORDER BY age", "3,6,4,1,5,2"},
      {"SELECT * FROM enfants ORDER BY age DESC", "2,1,5,4,6,3"},
      {"SELECT * FROM enfants ORDER BY nom", "1,2,5,3,6,4"},
      {"SELECT * FROM enfants ORDER BY ville", "6,4,3,5,2,1"},
      {"SELECT * FROM enfants ORDER BY niveau", "5,3,2,1,4,6"},
      {"SELECT * FROM enfants ORDER BY actif, id DESC", "5,1,6,4,3,2"},
      {"SELECT * FROM enfants ORDER BY prix", "3,5,4,6,2,1"},
      {"SELECT * FROM enfants ORDER BY naissance ASC", "3,2,4,1,5,6"},
      {"SELECT * FROM enfants WHERE age > '0' ORDER BY [date naissance]", "2,4,5,6,1"},
  };
  // EXPECT rather than ASSERT, so every case runs, and a failure prints the statement that
  // produced it.
  for (const auto& c : cases) EXPECT_EQ(ids(c.sql), c.ids) << c.sql;
}

// Unknown field names count as parameters and give kTooFewParameters. This holds even for a
// bracketed name whose spacing differs from a real one: two spaces do not match "date naissance".
// A value that does not convert to the field's type gives kTypeMismatch. The same unquoted
// two-word name gets a different number after ORDER BY than after WHERE.
TEST_P(QueryEval, RefusesAsJetDoes) {
  struct Case {
    const char* sql;
    int error;
  };
  const Case cases[] = {
      // Unknown names: Jet takes them for parameters.
      {"SELECT * FROM enfants WHERE foo='1'", kTooFewParameters},
      {"SELECT * FROM enfants ORDER BY date naissance", 3142},
      {"SELECT * FROM enfants ORDER BY prenom", kTooFewParameters},
      {"SELECT * FROM enfants WHERE [date  naissance]='1'", kTooFewParameters},
      // Values that do not convert to the field's type.
      {"SELECT * FROM enfants WHERE age='abc'", kTypeMismatch},
      {"SELECT * FROM enfants WHERE age=''", kTypeMismatch},
      {"SELECT * FROM enfants WHERE naissance='31/02/2000'", kTypeMismatch},
      {"SELECT * FROM enfants WHERE prix='1 000'", kTypeMismatch},
      {"SELECT * FROM enfants WHERE actif='peut-être'", kTypeMismatch},
      {"SELECT * FROM enfants WHERE nom>CVDATE(' pas une date') ", kTypeMismatch},
      {"SELECT * FROM enfants WHERE photo='x'", kTypeMismatch},
      // Syntax.
      {"DELETE FROM enfants", 3129},
      {"SELECT nom FROM enfants", kNotSupported},
      {"SELECT * enfants", 3131},
      {"SELECT * FROM", 3131},
      {"SELECT * FROM enfants WHERE", kSyntaxError},
      {"SELECT * FROM enfants WHERE nom", kSyntaxError},
      {"SELECT * FROM enfants WHERE ='x'", kSyntaxError},
      {"SELECT * FROM enfants WHERE nom='abc", kSyntaxError},
      {"SELECT * FROM enfants WHERE nom='L'Haÿ'", 3142},
      {"SELECT * FROM enfants WHERE date naissance='1'", kSyntaxError},
      {"SELECT * FROM enfants WHERE nom='a' AND", kSyntaxError},
      {"SELECT * FROM enfants WHERE nom=CVDATE('1/1/2000'", kSyntaxError},
      {"SELECT * FROM enfants WHERE [nom='x'", kSyntaxError},
      {"SELECT * FROM enfants WHERE []='x'", kSyntaxError},
      {"SELECT * FROM enfants ORDER nom", 3138},
      {"SELECT * FROM enfants ORDER BY", 3138},
      {"SELECT * FROM enfants x", 3142},
      {"SELECT * FROM enfants WHERE age > 1.2.3", kSyntaxError},
      {"SELECT * FROM enfants WHERE age > 12abc", kSyntaxError},
  };
  // A statement expected to fail that instead succeeds reports 0 against the expected number.
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.sql), c.error) << c.sql;
}

// Each parameterised test runs once per version. The name generator adds Jet3 or Jet4 to the test
// name, so a failure shows which version produced it.
INSTANTIATE_TEST_SUITE_P(BothVersions, QueryEval, ::testing::Values(Version::Jet3, Version::Jet4),
                         [](const ::testing::TestParamInfo<Version>& p) { return p.param == Version::Jet3 ? "Jet3" : "Jet4"; });

// where holds OR branches, each a list of AND terms, so the two OR'd conditions land in
// where[0][0] and where[1][0]. Literal text keeps its leading space and has the doubled apostrophe
// undone. A doubled closing bracket inside brackets stands for one "]".
TEST(QueryParse, KeepsLiteralsAndNamesAsWritten) {
  const auto s = sql::parseSelect("SELECT *  FROM [ma table] WHERE D>CVDATE(' 01/09/1999')  OR [a b]='it''s' ORDER BY x DESC");
  EXPECT_EQ(s.table, "ma table");
  ASSERT_EQ(s.where.size(), 2u);
  EXPECT_EQ(s.where[0][0].field, "D");
  EXPECT_EQ(s.where[0][0].op, sql::Op::Gt);
  EXPECT_EQ(s.where[0][0].value.kind, sql::Literal::CvDate);
  EXPECT_EQ(s.where[0][0].value.text, " 01/09/1999");
  EXPECT_EQ(s.where[1][0].field, "a b");
  EXPECT_EQ(s.where[1][0].value.text, "it's");
  EXPECT_EQ(sql::parseSelect("SELECT * FROM [a]]b]").table, "a]b");
  ASSERT_EQ(s.orderBy.size(), 1u);
  EXPECT_TRUE(s.orderBy[0].descending);
}

// The four memo values share a 300-character prefix and differ only after it. Equality ignores
// case, so base+"b" and base+"B" both match (2). Only base+"c" is greater, and only the bare
// prefix is smaller.
TEST(QueryEvalMemo, LongTextsCompareBeyondTheKey) {
  TableDef t;
  t.columns = {column("m", ColumnType::Memo)};
  const std::string base(300, 'a');
  std::vector<Row> rows = {{Value{base + "b"}}, {Value{base + "c"}}, {Value{base + "B"}}, {Value{base}}};
  auto count = [&](const std::string& where) {
    return sql::selectRows(sql::parseSelect("SELECT * FROM t WHERE " + where), t, Version::Jet4, rows).size();
  };
  EXPECT_EQ(count("m='" + base + "b'"), 2u);
  EXPECT_EQ(count("m>'" + base + "b'"), 1u);
  EXPECT_EQ(count("m<'" + base + "b'"), 1u);
  EXPECT_EQ(count("m='" + base + "'"), 1u);
}

// x and X are one name, because names ignore case, and y in ORDER BY is another. The error
// therefore counts two missing parameters, and the message text says "2 attendu".
TEST(QueryParse, UnknownNamesAreCountedOnce) {
  TableDef t;
  t.columns = {column("a", ColumnType::Text)};
  try {
    // Binding alone, with no rows, is enough for name lookup to throw.
    sql::BoundSelect(sql::parseSelect("SELECT * FROM t WHERE x='1' AND X='2' ORDER BY y"), t, Version::Jet4);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kTooFewParameters);
    EXPECT_NE(std::string(e.what()).find("2 attendu"), std::string::npos) << e.what();
  }
}

TEST(Like, MatchesJetPatterns) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  const Case cases[] = {
      {"*", "", true},           {"*", "abc", true},          {"", "", true},
      {"", "a", false},          {"a*c", "ABBC", true},       {"a*c", "abcd", false},
      {"*b*", "abc", true},      {"?", "é", true},            {"??", "é", false},
      {"#", "7", true},          {"#", "x", false},           {"[#]", "#", true},
      {"[*]", "*", true},        {"[?]x", "?x", true},        {"[?]x", "ax", false},
      {"[a-c]", "B", true},      {"[a-c]", "d", false},       {"[!a-c]", "d", true},
      {"[!a-c]", "A", false},    {"[a-]", "-", true},         {"[-a]", "-", true},
      {"É*", "école", true},     {"e*", "école", false},      {"[]abc", "abc", true},
      {"[!]", "z", true},        {"[z-a]", "m", false},       {"*[", "x[", true},
      {"a[bc", "a[bc", true},    {"ŒUF", "œuf", true},        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"L'*", "l'haÿ", true},    {"Ÿ", "ÿ", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LikePattern(c.pattern).matches(c.text), c.match) << c.pattern << " ~ " << c.text;
}

}  // namespace
}  // namespace jet
