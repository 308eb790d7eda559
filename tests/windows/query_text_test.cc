/*
 * Tests the text of query conditions, the SELECT statement joining one or two of them, and the
 * check of whether a value reads as a French day/month/year date. The condition cases are run one
 * by one from a parameter table.
 */
#include "editor/query_text.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

// One case: the field name, the operator, the value as typed, and the condition text expected from
// them.
struct ConditionCase {
  const char* field;
  const char* op;
  const char* value;
  const char* expected;
};

// Prints only the expected text, so a failing case is named by what it should have produced.
void PrintTo(const ConditionCase& c, std::ostream* out) { *out << c.expected; }

class ConditionTextTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionTextTest, WritesTheCondition) {
  const ConditionCase& c = GetParam();
  EXPECT_EQ(conditionText({QString::fromUtf8(c.field), QString::fromUtf8(c.op), QString::fromUtf8(c.value)}),
            QString::fromUtf8(c.expected));
}

// Text is compared in apostrophes with apostrophes doubled, and "contient" in any case becomes
// like '*…*'. Pattern characters *, ?, # and [ are bracketed to stay literal. Only a valid date
// under a comparison operator becomes CVDATE(' …') with a trailing space.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionTextTest,
    ::testing::Values(
        ConditionCase{"niveau", "=", "CM2", "[niveau]='CM2'"},
        ConditionCase{"niveau", "contient", "CM", "[niveau] like '*CM*'"},
        ConditionCase{"niveau", "CONTIENT", "CM", "[niveau] like '*CM*'"},
        // Spaces typed around a value stay inside the apostrophes.
        ConditionCase{"nom", "<>", " Léa ", "[nom]<>' Léa '"},
        ConditionCase{"D", ">", "01/09/1999", "[D]>CVDATE(' 01/09/1999') "},
        ConditionCase{"D", "<", "1/9/99", "[D]<CVDATE(' 1/9/99') "},
        // Not a calendar date: compared as text.
        ConditionCase{"D", "=", "31/02/2001", "[D]='31/02/2001'"},
        // A date inside "contient" is a piece of text.
        ConditionCase{"D", "contient", "01/09/1999", "[D] like '*01/09/1999*'"},
        // What is typed stays a value: apostrophes doubled, names bracketed, patterns literal.
        ConditionCase{"commune", "=", "L'Haÿ-les-Roses", "[commune]='L''Haÿ-les-Roses'"},
        ConditionCase{"date naissance", "=", "x", "[date naissance]='x'"},
        ConditionCase{"nom", "=", "x' OR 'a'='a", "[nom]='x'' OR ''a''=''a'"},
        ConditionCase{"nom", "contient", "50*", "[nom] like '*50[*]*'"},
        ConditionCase{"nom", "contient", "a?#[", "[nom] like '*a[?][#][[]*'"}));

// With Join::None the second condition is dropped whole. The expected text keeps two spaces after
// "SELECT *".
TEST(SelectStatementTest, JoinsTheSecondConditionOnlyWithEtOrOu) {
  const Condition first{QStringLiteral("niveau"), QStringLiteral("="), QStringLiteral("CM2")};
  const Condition second{QStringLiteral("classe"), QStringLiteral("contient"), QStringLiteral("0")};
  EXPECT_EQ(selectStatement(QStringLiteral("enfants"), whereText(first, Join::None, second), QStringLiteral("nomenfants")),
            QStringLiteral("SELECT *  FROM [enfants] WHERE [niveau]='CM2' ORDER BY [nomenfants]"));
  EXPECT_EQ(selectStatement(QStringLiteral("enfants"), whereText(first, Join::And, second), QStringLiteral("nomenfants")),
            QStringLiteral("SELECT *  FROM [enfants] WHERE [niveau]='CM2' AND [classe] like '*0*' ORDER BY [nomenfants]"));
  EXPECT_EQ(selectStatement(QStringLiteral("enfants"), whereText(first, Join::Or, second), QStringLiteral("nomenfants")),
            QStringLiteral("SELECT *  FROM [enfants] WHERE [niveau]='CM2' OR [classe] like '*0*' ORDER BY [nomenfants]"));
}

// Day first, then month, with leap years checked. A bare year, plain text, and a year too small
// for CVDATE do not count as dates.
TEST(ReadsAsDateTest, FollowsTheFrenchOrder) {
  EXPECT_TRUE(readsAsDate(QStringLiteral("01/09/1999")));
  EXPECT_TRUE(readsAsDate(QStringLiteral("29/02/2000")));
  EXPECT_FALSE(readsAsDate(QStringLiteral("29/02/1999")));
  EXPECT_FALSE(readsAsDate(QStringLiteral("12/13/2000")));  // month 13: not day-month order
  EXPECT_FALSE(readsAsDate(QStringLiteral("CM2")));
  EXPECT_FALSE(readsAsDate(QStringLiteral("2000")));
  EXPECT_FALSE(readsAsDate(QStringLiteral("01/01/0050")));  // a year CVDATE refuses
}

}  // namespace
}  // namespace editor
