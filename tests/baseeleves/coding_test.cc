// The national coding on its own: birth communes against a small communes table, levels,
// dates, sex and civility, and the identifiers, through each window's ColumnSource.
#include "baseeleves/coding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "support/scripted_services.h"

namespace {

using baseeleves::CommuneLine;
using baseeleves::NomenclatureCoding;
using ::testing::ElementsAre;

// The communes file as the coding takes it. SAINT-VIT comes twice: the last line gives the code.
std::vector<CommuneLine> communes() {
  std::vector<CommuneLine> lines;
  for (const char* item : {"SAINT-VIT;70;999", "BESANCON;25;56", "SAINT-VIT;25;527", "DOLE;39;198",
                           "SAINT-DOLE;35;257", "AJACCIO;2A;4", "POINTE-A-PITRE;971;20"})
    lines.push_back(baseeleves::parseCommuneLine(QString::fromLatin1(item)));
  return lines;
}

class CodingTest : public ::testing::Test {
 protected:
  CodingTest() : grid_(std::make_unique<app::TextGrid>()) {}

  // A standard list (base_eleve_2): one record per commune, pupil numbers 1, 2, ...
  void standardRecords(const QStringList& birthCommunes) {
    for (int r = 0; r < birthCommunes.size(); ++r) {
      grid_->at(r, 0) = QString::number(r + 1);
      grid_->at(r, 7) = birthCommunes[r];
    }
    rows_ = static_cast<int>(birthCommunes.size());
  }
  void code(const baseeleves::ExportLayout& layout, const QString& uai = QStringLiteral("0251234A")) {
    coding_.run(layout, *grid_, rows_, communes(), uai, QStringLiteral("2026"), 1);
  }
  QString cell(int r, int f) const { return grid_->at(r, f); }

  std::unique_ptr<app::TextGrid> grid_;
  int rows_ = 0;
  NomenclatureCoding coding_;
};

TEST_F(CodingTest, BirthCommunesAreCodedByTheirExactNationalName) {
  using baseeleves::CommuneMatch;
  struct Case {
    const char* typed;
    const char* commune;
    const char* departement;
    const char* country;
    CommuneMatch match;
  };
  // A name not found keeps its place in the commune's column, for the user to correct; its
  // codes stay empty.
  const Case cases[] = {
      // Spaces stand for "-"; the last SAINT-VIT line wins, and the name is marked as shared.
      {"SAINT VIT", "025527", "025", "99100", CommuneMatch::Shared},
      {"  SAINT-VIT ", "025527", "025", "99100", CommuneMatch::Shared},
      {"BESANCON", "025056", "025", "99100", CommuneMatch::Found},
      {"besancon", "", "", "", CommuneMatch::NotFound},  // case and accents must match the file
      {"Besançon", "", "", "", CommuneMatch::NotFound},
      {"AJACCIO", "02A004", "02A", "99100", CommuneMatch::Found},
      {"POINTE A PITRE", "971020", "971", "99100", CommuneMatch::Found},
      {"ATLANTIDE", "", "", "", CommuneMatch::NotFound},
      {"ATLANTIDE", "", "", "", CommuneMatch::NotFound},
      {"", "", "", "", CommuneMatch::None},
  };
  QStringList typed;
  for (const Case& c : cases) typed << QString::fromUtf8(c.typed);
  standardRecords(typed);
  code(baseeleves::standardLayout());
  for (int r = 0; r < rows_; ++r) {
    const Case& c = cases[r];
    const QString shown = c.match == CommuneMatch::NotFound ? QString::fromUtf8(c.typed) : QString::fromLatin1(c.commune);
    EXPECT_EQ(cell(r, 7), shown) << c.typed;
    EXPECT_EQ(cell(r, 6), QString::fromLatin1(c.departement)) << c.typed;
    EXPECT_EQ(cell(r, 5), QString::fromLatin1(c.country)) << c.typed;
    EXPECT_EQ(coding_.communeCodeOf(r), QString::fromLatin1(c.commune)) << c.typed;
    EXPECT_EQ(coding_.departementCodeOf(r), QString::fromLatin1(c.departement)) << c.typed;
    EXPECT_EQ(coding_.communeMatchOf(r), c.match) << c.typed;
  }
  // Distinct communes: SAINT-VIT once; besancon, Besançon and ATLANTIDE not found.
  EXPECT_EQ(coding_.sharedCommunes(), 1);
  EXPECT_EQ(coding_.communesNotFound(), 3);
}

TEST_F(CodingTest, ACodeTypedInTheTableReplacesTheOneFoundButANameDoesNot) {
  using baseeleves::CommuneMatch;
  standardRecords({QStringLiteral("SAINT VIT"), QStringLiteral("ATLANTIDE")});
  code(baseeleves::standardLayout());
  coding_.setCommuneCode(0, QStringLiteral("070999"));
  EXPECT_EQ(coding_.communeCodeOf(0), QStringLiteral("070999"));
  EXPECT_EQ(coding_.communeMatchOf(0), CommuneMatch::Found);  // checked by the user
  coding_.setCommuneCode(1, QStringLiteral("02A004"));
  EXPECT_EQ(coding_.communeMatchOf(1), CommuneMatch::Found);
  // A name typed where the code stands is no code: the record waits for the next coding.
  coding_.setCommuneCode(0, QStringLiteral("SAINT VIT"));
  EXPECT_EQ(coding_.communeCodeOf(0), QString());
  EXPECT_EQ(coding_.communeMatchOf(0), CommuneMatch::NotFound);
  coding_.setCommuneCode(0, QString());
  EXPECT_EQ(coding_.communeMatchOf(0), CommuneMatch::None);
  // A second coding keeps the codes the fields hold.
  grid_->at(1, 7) = QStringLiteral("02A004");
  code(baseeleves::standardLayout());
  EXPECT_EQ(coding_.communeCodeOf(1), QStringLiteral("02A004"));
  EXPECT_EQ(coding_.communeMatchOf(1), CommuneMatch::Found);
}

TEST(CommuneCodes, TheFormTheCodingWrites) {
  for (const char* code : {"025527", "02A004", "02B033", "971020", "988018"})
    EXPECT_TRUE(baseeleves::isCommuneCode(QString::fromLatin1(code))) << code;
  for (const char* text : {"", "25527", "0255270", "SAINT-VIT", "02C004", "025 27", "0A5527"})
    EXPECT_FALSE(baseeleves::isCommuneCode(QString::fromLatin1(text))) << text;
}

TEST(Uai, ACharacterAFileNameCannotHoldIsRefusedWithTheFormOfAUai) {
  for (const char* uai : {"0251234A", "", "RNE 25", "0251234a", "école-1"})
    EXPECT_EQ(baseeleves::uaiFault(QString::fromUtf8(uai)), QString()) << uai;
  const std::pair<QString, const char*> refused[] = {
      {QStringLiteral("025/234A"), "« / »"},  {QStringLiteral("025\\234A"), "« \\ »"},
      {QStringLiteral("0251234A?"), "« ? »"}, {QStringLiteral("C:0251234"), "« : »"},
      {QStringLiteral("02<5>"), "« < »"},     {QStringLiteral("a\"b"), "« \" »"},
      {QStringLiteral("a|b*"), "« | »"},      {QStringLiteral("0251\t234A"), "invisible"},
      {QStringLiteral("0251234A") + QChar(0x85), "invisible"},
  };
  for (const auto& [uai, what] : refused) {
    const QString fault = baseeleves::uaiFault(uai);
    EXPECT_TRUE(fault.contains(QString::fromUtf8(what))) << fault.toStdString();
    EXPECT_TRUE(fault.contains(QStringLiteral("7 chiffres et une lettre"))) << fault.toStdString();
  }
}

TEST(SearchForm, AccentsCaseAndSpacesAsTheListsWriteThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"saint vit", "SAINT-VIT"}, {"Besançon", "BESANCON"}, {"99104 Suède", "99104-SUEDE"},
      {"L'Haÿ", "L'HAY"},         {"", ""},
  };
  for (const auto& [text, form] : cases)
    EXPECT_EQ(baseeleves::searchForm(QString::fromUtf8(text)), QString::fromUtf8(form)) << text;
}

TEST_F(CodingTest, NamesAreGatheredWholeNotFoundInsideOneAnother) {
  // DOLE after SAINT-DOLE is a commune of its own, not a piece of the name before it: both are
  // looked up and coded, in either order. The same commune twice is one entry.
  for (const QStringList& names : {QStringList{"DOLE", "SAINT-DOLE", "DOLE"}, QStringList{"SAINT DOLE", "DOLE", "DOLE"}}) {
    SCOPED_TRACE(names.join(u',').toStdString());
    grid_ = std::make_unique<app::TextGrid>();
    standardRecords(names);
    code(baseeleves::standardLayout());
    for (int r = 0; r < 3; ++r) {
      const QString expected = names[r] == QStringLiteral("DOLE") ? QStringLiteral("039198") : QStringLiteral("035257");
      EXPECT_EQ(cell(r, 7), expected) << r;
      EXPECT_EQ(cell(r, 6), expected.left(3)) << r;
    }
    EXPECT_EQ(coding_.birthCommunes().size(), 2u);
    EXPECT_EQ(coding_.communesNotFound(), 0);
  }
}

TEST_F(CodingTest, ASecondCodingKeepsCodesFoundAndClearsThoseOfOtherPupils) {
  standardRecords({QStringLiteral("SAINT VIT"), QStringLiteral("AJACCIO")});
  code(baseeleves::standardLayout());
  // The birth-commune fields now hold codes, which match no name: the codes stay.
  code(baseeleves::standardLayout());
  EXPECT_EQ(cell(0, 7), QStringLiteral("025527"));
  EXPECT_EQ(cell(1, 6), QStringLiteral("02A"));
  EXPECT_EQ(cell(1, 5), QStringLiteral("99100"));
  // Another list in the same rows: a commune not found does not inherit the earlier pupil's code.
  standardRecords({QStringLiteral("ATLANTIDE"), QStringLiteral("DOLE")});
  code(baseeleves::standardLayout());
  EXPECT_EQ(cell(0, 7), QStringLiteral("ATLANTIDE"));
  EXPECT_EQ(cell(0, 6), QString());
  EXPECT_EQ(coding_.communeCodeOf(0), QString());
  EXPECT_EQ(cell(1, 7), QStringLiteral("039198"));
}

TEST(CommuneLines, PartsArePaddedToThreeCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"AJACCIO;2A;4", "02A004"},        {"BESANCON;25;56", "025056"}, {"SAINT-VIT;25;527", "025527"},
      {"BASSE-TERRE;971;5", "971005"}, {"X;1;1;ignored;parts", "001001"},
  };
  for (const auto& [item, code] : cases) {
    const CommuneLine line = baseeleves::parseCommuneLine(QString::fromLatin1(item));
    EXPECT_EQ(line.code, QString::fromLatin1(code)) << item;
    EXPECT_EQ(line.name, QString::fromLatin1(item).section(u';', 0, 0)) << item;
  }
  // Fewer than three parts: no commune.
  EXPECT_TRUE(baseeleves::parseCommuneLine(QStringLiteral("PARIS;75")).name.isEmpty());
  EXPECT_TRUE(baseeleves::parseCommuneLine(QStringLiteral("")).name.isEmpty());
}

TEST(Levels, OnlyTheNineExactNamesAreCoded) {
  const std::pair<const char*, const char*> cases[] = {
      {"TPS", "1"}, {"PS", "2"},     {"MS", "3"},     {"GS", "4"}, {"CP", "5"},  {"CE1", "6"},
      {"CE2", "7"}, {"CM1", "8"},    {"CM2", "9"},    {" CE1", " CE1"},         {"ce1", "ce1"},
      {"", ""},     {"CE1 ", "CE1 "}, {"X", "X"},     {"6", "6"},
  };
  for (const auto& [level, code] : cases)
    EXPECT_EQ(baseeleves::levelCode(QString::fromLatin1(level)), QString::fromLatin1(code)) << '"' << level << '"';
}

TEST(Dates, ReadDayMonthYearAndWriteYearMonthDay) {
  const std::pair<const char*, const char*> cases[] = {
      {"01/09/2005", "2005-09-01"},
      {"1/9/2005", "2005-09-01"},
      {"31-12-2019", "2019-12-31"},
      {"03.04.19", "2019-04-03"},
      {"12/03/2018 00:00:00", "2018-03-12"},
      {"2005-09-01", "2005-09-01"},  // already in the national form
      {"29/02/2020", "2020-02-29"},
      {"31/02/2020", "31/02/2020"},  // not a date: unchanged
      {"12", "12"},                  // a plain number is no date
      {"10:30", "10:30"},            // nor a time alone
      {"inconnue", "inconnue"},
      {" ", " "},
      {"", ""},
  };
  for (const auto& [value, iso] : cases)
    EXPECT_EQ(baseeleves::isoDate(QString::fromLatin1(value)), QString::fromLatin1(iso)) << value;
}

TEST(SchoolYear, BeginsOnTheFirstOfSeptember) {
  const std::pair<QDate, const char*> cases[] = {
      {QDate(2026, 9, 1), "2026"},  {QDate(2027, 8, 31), "2026"}, {QDate(2026, 8, 31), "2025"},
      {QDate(2027, 1, 15), "2026"}, {QDate(2026, 12, 31), "2026"},
  };
  for (const auto& [day, year] : cases)
    EXPECT_EQ(baseeleves::schoolYear(day), QString::fromLatin1(year)) << day.toString(Qt::ISODate).toStdString();
  baseeleves::setClock([] { return QDate(2030, 10, 2); });
  EXPECT_EQ(baseeleves::today(), QDate(2030, 10, 2));
  baseeleves::setClock({});
  EXPECT_EQ(baseeleves::today(), QDate::currentDate());
}

// An Orvaline record: number 3, names 0 and 1, sex 6, commune 5, birth 4, entry 2, level 32.
void orvalinePupil(app::TextGrid& grid, int r, const char* number, const char* sex, const char* level) {
  grid.at(r, 0) = QStringLiteral("MARTIN");
  grid.at(r, 1) = QStringLiteral("Léa");
  grid.at(r, 2) = QStringLiteral("02/09/2024");
  grid.at(r, 3) = QString::fromLatin1(number);
  grid.at(r, 4) = QStringLiteral("14/05/2018");
  grid.at(r, 5) = QStringLiteral("SAINT VIT");
  grid.at(r, 6) = QString::fromLatin1(sex);
  grid.at(r, 32) = QString::fromLatin1(level);
  grid.at(r, 33) = QStringLiteral("2");
  grid.at(r, 38) = QStringLiteral("-");
}

TEST_F(CodingTest, OrvalineRecordsGetEveryCodeThroughTheirFields) {
  orvalinePupil(*grid_, 0, "12", "F", "CE1");
  orvalinePupil(*grid_, 1, "13", "M", "ce1");
  // What clicks in the table had left: the coding starts the responsible over.
  grid_->at(0, 44) = QStringLiteral("3");
  grid_->at(0, 45) = QStringLiteral("1");
  grid_->at(0, 46) = QStringLiteral("0");
  rows_ = 2;
  code(baseeleves::orvalineLayout());

  struct Expect {
    int field;
    const char* first;
    const char* second;
  };
  const Expect expected[] = {
      {38, "3", "1"},                    // pupil's civility, from the sex as loaded
      {6, "2", "1"},                     // sex
      {40, "99100", "99100"},            // country
      {41, "025", "025"},                // département
      {5, "025527", "025527"},           // commune of birth, in place of its name
      {4, "2018-05-14", "2018-05-14"},   // date of birth
      {43, "120251234A", "130251234A"},  // numeroResponsable: pupil number then UAI
      {44, "1", "1"},                    // responsible's civility: after the sex was coded
      {45, "2", "2"},                    // parental link
      {46, "1", "1"},                    // parental authority
      {47, "12", "13"},                  // numeroInscription
      {32, "6", "ce1"},                  // level
      {33, "2", "2"},                    // cycle, as it was
      {48, "2026", "2026"},              // school year
      {2, "2024-09-02", "2024-09-02"},   // the three enrolment dates share the date of entry
      {52, "0251234A", "0251234A"},      // school
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(cell(0, e.field), QString::fromLatin1(e.first)) << "field " << e.field;
    EXPECT_EQ(cell(1, e.field), QString::fromLatin1(e.second)) << "field " << e.field;
  }

  // A second coding: the sex field now holds "1" or "2", so every civility becomes "1".
  code(baseeleves::orvalineLayout());
  EXPECT_EQ(cell(0, 38), QStringLiteral("1"));
  EXPECT_EQ(cell(0, 6), QStringLiteral("2"));
  EXPECT_EQ(cell(1, 38), QStringLiteral("1"));
  EXPECT_EQ(cell(1, 6), QStringLiteral("1"));
  EXPECT_EQ(cell(0, 5), QStringLiteral("025527"));
}

TEST_F(CodingTest, ResponsibleNumberWithAndWithoutAUai) {
  standardRecords({QStringLiteral("DOLE")});
  grid_->at(0, 0) = QStringLiteral("12");
  grid_->at(0, 28) = QStringLiteral("ancien");
  code(baseeleves::standardLayout(), QStringLiteral("0251234A"));
  EXPECT_EQ(cell(0, 12), QStringLiteral("120251234A"));
  EXPECT_EQ(cell(0, 21), QStringLiteral("12"));
  EXPECT_EQ(cell(0, 28), QStringLiteral("0251234A"));
  code(baseeleves::standardLayout(), QString());
  EXPECT_EQ(cell(0, 12), QStringLiteral("12"));
  EXPECT_EQ(cell(0, 28), QString());
}

TEST_F(CodingTest, StandardListSexAndCivilityAndUntouchedColumns) {
  standardRecords({QStringLiteral("DOLE"), QStringLiteral("DOLE")});
  grid_->at(0, 4) = QStringLiteral("F");
  grid_->at(1, 4) = QStringLiteral("M");
  for (int f : {1, 2, 9, 10, 11, 13, 14, 16, 17, 18, 19, 20, 23, 29, 30}) grid_->at(0, f) = QStringLiteral("v%1").arg(f);
  code(baseeleves::standardLayout());
  EXPECT_EQ(cell(0, 3), QStringLiteral("3"));
  EXPECT_EQ(cell(0, 4), QStringLiteral("2"));
  EXPECT_EQ(cell(1, 3), QStringLiteral("1"));
  EXPECT_EQ(cell(1, 4), QStringLiteral("1"));
  EXPECT_EQ(cell(0, 15), QStringLiteral("1"));
  // Columns without a rule, and the two beyond the named ones, keep their values.
  for (int f : {1, 2, 9, 10, 11, 13, 14, 16, 17, 18, 19, 20, 23, 29, 30})
    EXPECT_EQ(cell(0, f), QStringLiteral("v%1").arg(f)) << f;
  // The standard list has no responsible's defaults: fields beyond stay as they were.
  EXPECT_EQ(cell(0, 45), QString());
}

}  // namespace
