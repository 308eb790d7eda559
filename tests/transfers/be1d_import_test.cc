// The Base élèves import without its window: extracts cut into rows and columns, the
// conversion to enfants, the guardian merge, the scan of the target and the append.
#include "transfers/be1d_import.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "jet/util/error.h"
#include "platform/file_error.h"
#include "support/bounded_child.h"
#include "support/scripted_services.h"
#include "transfers/fixtures.h"

namespace transfers {
namespace {

using namespace transfers::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The header of a pupils extract, 22 columns cut at ";". The indices pupilLine fills line up with
// these names: 0 family, 1 first name, 5 registration date, 13 birth date, 14 birth commune, 17
// sex, 18 to 20 address, postal code and commune. Several tests also run this header row through
// the conversion like any pupil.
const QString kHeader = QStringLiteral(
    "Nom élève;Prénom élève;Autre prénom;Niveau;Cycle;Date inscription;Date admission;Classe;Regroupement;INE;"
    "Nationalité;Département naissance;Pays naissance;Date naissance;Commune naissance;Cantine;Transport;Sexe;"
    "Adresse;Code postal;Commune;Téléphone");

// A pupils line with the columns the import reads, blanks elsewhere.
QString pupilLine(const QString& family, const QString& first, const QString& sex = QStringLiteral("Féminin"),
                  const QString& born = QStringLiteral("14/03/2019"), const QString& address = QStringLiteral("3 rue Haute")) {
  // Starting from 22 empty columns keeps the joined line as wide as kHeader (21 separators), so a
  // column the import does not read is blank rather than missing.
  QStringList c(22);
  c[0] = family;
  c[1] = first;
  // Column 3 gets a level, yet none of the expected maps below shows it at any position of the
  // converted row.
  c[3] = QStringLiteral("CP");
  c[5] = QStringLiteral("02/09/2024");
  c[13] = born;
  c[14] = QStringLiteral("Alençon");
  c[17] = sex;
  c[18] = address;
  c[19] = QStringLiteral("61990");
  c[20] = QStringLiteral("Montcerf");
  return c.join(u';');
}

// The converted row r of `line` as a list of its 39 positions.
QStringList converted(const QString& line, int r) {
  app::TextGrid pupils;
  app::TextGrid out;
  // The line is repeated r + 1 times so that row r exists in the pupils grid; only that row is
  // converted, into the same row index of out.
  fillExtractGrid(QStringList(r + 1, line), pupils);
  convertRow(pupils, r, out);
  QStringList positions;
  // All 39 positions are read back, whether or not the conversion wrote them, so a stray value
  // anywhere makes the comparison fail.
  for (int p = 0; p < kEnfantsFields; ++p) positions << out.at(r, p);
  return positions;
}

// What every converted row holds before its own values: "-" and the fixed defaults.
QStringList defaults(int r) {
  // The number at position 3 is r + 100, so row 0 (a header) gets 100 and row 7 gets 107. The
  // other fixed values are what every converted row holds whatever its line says.
  QStringList p(kEnfantsFields, QStringLiteral("-"));
  p[3] = QString::number(r + 100);
  p[23] = p[24] = QStringLiteral("1");
  p[31] = QStringLiteral("01");
  p[32] = p[33] = QStringLiteral("X");
  p[34] = p[35] = QStringLiteral("N");
  return p;
}

// Extract columns 0, 1, 5, 13, 14, 17, 18, 19 and 20 go to positions 0, 1, 2, 4, 5, 6, 8, 9 and
// 10. The exact words "Féminin" and "Masculin" become "F" and "M" wherever they land.
TEST(Be1dConversion, PositionMapSexWordsAndDefaults) {
  struct Case {
    const char* what;
    QString line;
    int row;
    std::map<int, QString> values;  // the positions that differ from the defaults
  };
  // What a full pupilLine converts to, with "Féminin" already turned into "F".
  const std::map<int, QString> full = {{0, QStringLiteral("Lefèvre")},   {1, QStringLiteral("Éloïse")},
                                       {2, QStringLiteral("02/09/2024")}, {4, QStringLiteral("14/03/2019")},
                                       {5, QStringLiteral("Alençon")},    {6, QStringLiteral("F")},
                                       {8, QStringLiteral("3 rue Haute")}, {9, QStringLiteral("61990")},
                                       {10, QStringLiteral("Montcerf")}};
  // Copies full and overwrites only the listed positions, so a case states just what differs from
  // the full line.
  auto with = [&](std::map<int, QString> changes) {
    std::map<int, QString> v = full;
    for (auto& [p, text] : changes) v[p] = text;
    return v;
  };
  // The sex words are compared exactly, so "féminin" or "Masculin " with a trailing blank stay as
  // written. A 14-column line leaves the positions it cannot fill empty rather than "-". Two extra
  // columns after column 21 leave the result equal to full.
  const Case cases[] = {
      {"every column the import reads", pupilLine("Lefèvre", "Éloïse"), 1, full},
      {"a boy", pupilLine("Lefèvre", "Éloïse", "Masculin"), 7, with({{6, "M"}})},
      {"sex words compared with their letter case", pupilLine("Lefèvre", "Éloïse", "féminin"), 1,
       with({{6, "féminin"}})},
      {"a sex word with a blank is another word", pupilLine("Lefèvre", "Éloïse", "Masculin "), 1,
       with({{6, "Masculin "}})},
      {"the sex words at any position", pupilLine("Féminin", "Éloïse", "Masculin", "14/03/2019", "Masculin"), 1,
       with({{0, "F"}, {6, "M"}, {8, "M"}})},
      {"a line shorter than 21 columns",
       QStringLiteral("Roux;Noé;;GS;;01/09/2023;;;;;;;;05/05/2020"), 2,
       {{0, "Roux"}, {1, "Noé"}, {2, "01/09/2023"}, {4, "05/05/2020"}, {5, ""}, {6, ""}, {8, ""}, {9, ""}, {10, ""}}},
      {"the header line, numbered 100", kHeader, 0,
       {{0, "Nom élève"}, {1, "Prénom élève"}, {2, "Date inscription"}, {4, "Date naissance"},
        {5, "Commune naissance"}, {6, "Sexe"}, {8, "Adresse"}, {9, "Code postal"}, {10, "Commune"}}},
      {"fixed positions overwrite what the map put there", pupilLine("Lefèvre", "Éloïse") + ";x;y", 4, full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Expected rows start from the defaults of that row number and take the case's values on top,
    // so every position is checked, not only the mapped ones.
    QStringList expected = defaults(c.row);
    for (const auto& [p, text] : c.values) expected[p] = text;
    EXPECT_EQ(converted(c.line, c.row), expected);
  }
}

TEST(Be1dExtract, ItemsBecomeRowsCutAtSemicolons) {
  testsupport::TempDir tmp;
  const fs::path file = tmp.path() / "eleves.csv";
  // The five text lines give six rows: the comma outside quotes in the second line splits it into
  // a row ending at "CP" and a row starting at "Roux".
  writeCp1252(file, {kHeader, QStringLiteral("Martin;Léa;;CP,Roux;Noé"), QStringLiteral("\"Le Goff, dit Yann\";Jean"),
                     QString(), QStringLiteral("Petit;Zoé")});
  app::TextGrid grid;
  // A cell beyond what this file fills, set before the load; the last check shows fillExtractGrid
  // empties the grid rather than keeping earlier values.
  grid.at(9, 3) = QStringLiteral("from an earlier load");
  const ExtractLoad load = fillExtractGrid(readItems(qpath(file)), grid);
  // The six rows are the header, the two halves of the split line, the quoted line, the empty line
  // and the last pupil.
  EXPECT_EQ(load.rows, 6);
  EXPECT_EQ(load.rowsLeftOut + load.linesTooWide + load.columnsLeftOut, 0);
  EXPECT_EQ(grid.at(0, 17), QStringLiteral("Sexe"));
  // A comma outside quotes makes two rows of one line.
  EXPECT_EQ(grid.at(1, 3), QStringLiteral("CP"));
  EXPECT_EQ(grid.at(2, 0), QStringLiteral("Roux"));
  EXPECT_EQ(grid.at(2, 1), QStringLiteral("Noé"));
  // Quotes keep a comma inside one column.
  EXPECT_EQ(grid.at(3, 0), QStringLiteral("Le Goff, dit Yann"));
  EXPECT_EQ(grid.at(3, 1), QStringLiteral("Jean"));
  // An empty line is a row without values.
  EXPECT_EQ(grid.at(4, 0), QString());
  EXPECT_EQ(grid.at(5, 1), QStringLiteral("Zoé"));
  EXPECT_EQ(grid.at(9, 3), QString());
}

TEST(Be1dExtract, UnreadableFilesThrowAMessageNamingThem) {
  testsupport::TempDir tmp;
  // Both a missing file and a directory must throw platform::FileError; reaching ADD_FAILURE means
  // readItems returned instead.
  for (const fs::path& path : {tmp.path() / "absent.csv", tmp.path()}) {
    try {
      readItems(qpath(path));
      ADD_FAILURE() << path << " was read";
    } catch (const platform::FileError& e) {
      // For the bare directory path, filename() is its last component, so the message must name
      // the directory itself.
      EXPECT_THAT(e.message().toStdString(), HasSubstr(path.filename().string()));
    }
  }
}

TEST(Be1dExtract, LoadsUpToCapacityAndCountsWhatItLeftOut) {
  QStringList items;
  QStringList wide;
  // kGridFields + 2 columns numbered from 0: the two last are left out, and the line counts once
  // as too wide.
  for (int c = 0; c < app::kGridFields + 2; ++c) wide << QString::number(c);
  items << wide.join(u';');
  // With the wide line first, this makes kGridRows + 3 lines in all.
  for (int i = 1; i < app::kGridRows + 3; ++i) items << QStringLiteral("Élève %1;Prénom").arg(i);
  app::TextGrid grid;
  const ExtractLoad load = fillExtractGrid(items, grid);
  // Of kGridRows + 3 lines, kGridRows are kept and 3 are counted as left out.
  EXPECT_EQ(load.rows, app::kGridRows);
  EXPECT_EQ(load.rowsLeftOut, 3);
  EXPECT_EQ(load.linesTooWide, 1);
  EXPECT_EQ(load.columnsLeftOut, 2);
  // Column 100 holds "100" and row 5000 holds pupil 5000. With the message below, this puts the
  // capacity at 101 columns (0 to 100) and 5001 rows (0 to 5000).
  EXPECT_EQ(grid.at(0, 100), QStringLiteral("100"));
  EXPECT_EQ(grid.at(5000, 0), QStringLiteral("Élève 5000"));
  const QString message = leftOutMessage(load, QStringLiteral("eleves.csv"));
  EXPECT_THAT(message.toStdString(), HasSubstr("plus de 5001 lignes"));
  EXPECT_THAT(message.toStdString(), HasSubstr("3 ligne(s) ont été laissées de côté"));
  EXPECT_THAT(message.toStdString(), HasSubstr("plus de 101 colonnes : les 2 colonne(s) en trop"));
  // ExtractLoad's fields go rows, rows left out, lines too wide, columns left out; with nothing
  // left out the message is empty.
  EXPECT_EQ(leftOutMessage(ExtractLoad{12, 0, 0, 0}, QStringLiteral("eleves.csv")), QString());
}

// Finding 4: extracts made of separators or of line ends alone stay within a small multiple
// of their size, what the grid cannot hold counted; before, 63 MB of ";" took 1.75 GB.
TEST(Be1dExtract, ExtractsOfSeparatorsAloneStayWithinASmallMultipleOfTheirSize) {
  if (!testsupport::kMemoryLimitsHold) GTEST_SKIP() << "memory limits do not hold under a sanitizer";
  testsupport::TempDir dir;
  // 63 × 2^20 = 66,060,288 bytes.
  constexpr size_t kSize = 63u << 20;
  // kSize ";" make one line of kSize + 1 empty columns: one row, one line too wide, and every
  // column past kGridFields left out. kSize line ends make kSize empty lines; kGridRows fit and
  // the rest are left out.
  const std::pair<char, ExtractLoad> cases[] = {
      {';', {1, 0, 1, static_cast<int>(kSize + 1) - app::kGridFields}},
      {'\n', {app::kGridRows, static_cast<int>(kSize) - app::kGridRows, 0, 0}},
  };
  for (const auto& [c, expected] : cases) {
    const auto path = dir.path() / "extraction.csv";
    std::ofstream(path, std::ios::binary) << std::string(kSize, c);
    // The lambda's return value is the exit status checked below, 0 only when all four counts
    // match; the bound given is eight times the file size.
    const int exit = testsupport::exitWithin(8 * kSize, [&] {
      int beyond = 0;
      // readItems counts through beyond the lines it did not return, which the grid never sees;
      // adding them to rowsLeftOut makes the total comparable with the expected count.
      const QStringList items = readItems(qpath(path), nullptr, &beyond);
      app::TextGrid grid;
      ExtractLoad load = fillExtractGrid(items, grid);
      load.rowsLeftOut += beyond;
      return load.rows == expected.rows && load.rowsLeftOut == expected.rowsLeftOut &&
                     load.linesTooWide == expected.linesTooWide && load.columnsLeftOut == expected.columnsLeftOut
                 ? 0
                 : 1;
    });
    // On failure the separator is printed as its character code.
    EXPECT_EQ(exit, 0) << int(c);
  }
}

// The first guardian line matching a pupil fills positions 12 to 16, and the last of any later
// matches fills 17 to 21. Matching is exact, letter case included.
TEST(Be1dGuardians, FirstMatchFillsTheFirstGuardianLastLaterOneTheSecond) {
  const QStringList pupils = {kHeader, pupilLine("Martin", "Léa"), pupilLine("Martin", "Hugo", "Masculin"),
                              pupilLine("Dupont", "Jean", "Masculin")};
  // A 16-column guardian line. Columns 0 and 1 hold the pupil's family and first name. Columns 5,
  // 6, 8, 9 and 12 hold the guardian's values, each tagged with name so the output shows which
  // line it came from.
  auto guardian = [](const char* pupil, const char* first, const char* name) {
    QStringList c(16);
    c[0] = QString::fromUtf8(pupil);
    c[1] = QString::fromUtf8(first);
    c[5] = QString::fromUtf8(name);
    c[6] = QStringLiteral("p-") + QString::fromUtf8(name);
    c[8] = QStringLiteral("lien-") + QString::fromUtf8(name);
    c[9] = QStringLiteral("tel-") + QString::fromUtf8(name);
    c[12] = QStringLiteral("métier-") + QString::fromUtf8(name);
    return c.join(u';');
  };
  const QStringList guardians = {
      QStringLiteral("Nom élève;Prénom élève;;;;Nom responsable;Prénom responsable;;Lien;Téléphone;;;Profession"),
      guardian("Martin", "Léa", "G1"),   guardian("Inconnu", "Paul", "G0"), guardian("Martin", "Léa", "G2"),
      guardian("martin", "Léa", "Gx"),   guardian("Martin", "Hugo", "H1"),  guardian("Martin", "Léa", "G3")};
  app::TextGrid pupilGrid, guardianGrid, out;
  fillExtractGrid(pupils, pupilGrid);
  fillExtractGrid(guardians, guardianGrid);
  // Four pupil rows, header included, are converted before the merge, which writes into the same
  // out grid.
  convertRows(pupilGrid, 4, out);
  // All 7 guardian lines are passed, header included, which is how row 0 finds a match too.
  mergeGuardians(guardianGrid, static_cast<int>(guardians.size()), out, 4);

  // Positions 12 to 16 hold the first guardian and 17 to 21 the second, in the order name, first
  // name, link, phone, profession.
  auto guardiansOf = [&](int r) {
    QStringList p;
    for (int f = 12; f <= 21; ++f) p << out.at(r, f);
    return p;
  };
  const QString d = QStringLiteral("-");
  // Three lines for Léa: the first and the last.
  EXPECT_THAT(guardiansOf(1), ElementsAre("G1", "p-G1", "lien-G1", "tel-G1", "métier-G1", "G3", "p-G3", "lien-G3",
                                          "tel-G3", "métier-G3"));
  EXPECT_THAT(guardiansOf(2), ElementsAre("H1", "p-H1", "lien-H1", "tel-H1", "métier-H1", d, d, d, d, d));
  // Dupont has no guardian line, so both guardians keep the "-" default.
  EXPECT_THAT(guardiansOf(3), ElementsAre(d, d, d, d, d, d, d, d, d, d));
  // The header lines match each other like any line.
  EXPECT_EQ(out.at(0, 12), QStringLiteral("Nom responsable"));
}

// Values above 32767 are accepted up to 2147483647, and blanks around the digits are ignored. A
// decimal comma rounds to the nearest whole number, halves to the even one, so "2,5" gives 2 and
// "3,5" gives 4. Text, empty and blank input return false.
TEST(Be1dNumbers, ReadAs32BitWholeNumbers) {
  const std::pair<const char*, std::optional<int64_t>> cases[] = {
      {"12", 12},           {"32767", 32767}, {"32768", 32768},  {"40000", 40000},
      {"2147483647", 2147483647}, {"2147483648", std::nullopt}, {"-3", -3}, {" 7 ", 7},
      {"2,5", 2},           {"3,5", 4},       {"abc", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    // n starts at -99 so an accepted value is seen to be written; when false is returned n is not
    // checked.
    int64_t n = -99;
    EXPECT_EQ(readNumber32(QString::fromUtf8(text), n), expected.has_value());
    if (expected) {
      EXPECT_EQ(n, *expected);
    }
  }
}

// An extract converted into a grid, as the window leaves it before an append.
struct Converted {
  app::TextGrid grid;
  // Counts every row loaded from the extract, the header row included.
  int rows = 0;
};
Converted convert(const QStringList& lines) {
  Converted c;
  app::TextGrid pupils;
  c.rows = fillExtractGrid(lines, pupils).rows;
  convertRows(pupils, c.rows, c.grid);
  return c;
}

// Two rounds on the same sample base, so the second scan and the second warnings see what the
// first append wrote.
TEST(Be1dAppend, IntoTheSampleOrvalineBaseReadBackTwice) {
  const SampleBases sample;
  const fs::path base = sample.orvaline();
  // Fields 0 to 38, the 39 positions of a converted row.
  const std::vector<QStringList> before = readTable(base, QStringLiteral("enfants"), 38);
  ASSERT_EQ(before.size(), 150u);
  // One pupil of the extract is already in the base.
  const QString knownFamily = before[4][0], knownFirst = before[4][1];
  const QStringList lines = {kHeader, pupilLine("Lefèvre", "Éloïse"), pupilLine(knownFamily, knownFirst, "Masculin"),
                             pupilLine("N'Diaye", "Aïcha")};

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    Converted c = convert(lines);
    const TargetScan scan = scanTarget(qpath(base));
    EXPECT_EQ(scan.errorNumber, 0);
    // Each round adds three pupils, so the highest number goes from 150 to 153.
    EXPECT_EQ(scan.highest, 150 + 3 * (round - 1));
    const QStringList warnings = duplicateWarnings(scan, c.grid, c.rows);
    // The first time only the pupil already there; the second time every pupil, and that
    // one twice (the base holds it twice by then).
    const QString known = QStringLiteral("Attention l'élève  ") + knownFirst + QStringLiteral(" ") + knownFamily +
                          QStringLiteral(" est déjà présent dans votre base, un doublon va être créé");
    EXPECT_EQ(warnings.count(known), round);
    // In round 2, the three pupils written in round 1 are each warned about, and the known pupil
    // once more: 4 warnings.
    EXPECT_EQ(warnings.size(), round == 1 ? 1 : 4);

    const AppendOutcome out = appendImport(qpath(base), QStringLiteral("enfants"), c.grid, c.rows, scan.highest);
    ASSERT_TRUE(out.done) << out.message.toStdString();
    // Four rows are converted but only three written, because the header row 0 is not appended.
    EXPECT_EQ(out.written, 3);
  }

  const std::vector<QStringList> after = readTable(base, QStringLiteral("enfants"), 38);
  ASSERT_EQ(after.size(), 156u);
  // The six new rows are numbered 151 to 156 in order, each continuing from the highest number
  // scanned.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(after[150 + i][3], QString::number(151 + i));
  const QStringList& lea = after[150];
  EXPECT_EQ(lea[0], QStringLiteral("Lefèvre"));
  EXPECT_EQ(lea[2], QStringLiteral("02/09/2024"));
  EXPECT_EQ(lea[4], QStringLiteral("14/03/2019"));
  EXPECT_EQ(lea[6], QStringLiteral("F"));
  EXPECT_EQ(lea[7], QStringLiteral("-"));
  EXPECT_EQ(lea[23], QStringLiteral("1"));
  EXPECT_EQ(lea[31], QStringLiteral("01"));
  EXPECT_EQ(lea[32], QStringLiteral("X"));
  EXPECT_EQ(lea[35], QStringLiteral("N"));

  const QStringList exported = mdbExport(base, "enfants");
  // One header line from mdb-export plus 156 rows, so exported[151] is the first pupil added and
  // exported[156] the last.
  ASSERT_EQ(exported.size(), 157);
  // mdbtools writes dates month first: 2 September 2024 and 14 March 2019.
  EXPECT_THAT(exported[151].toStdString(),
              HasSubstr("\"Lefèvre\",\"Éloïse\",\"09/02/24 00:00:00\",151,\"03/14/19 00:00:00\",\"Alençon\",\"F\",\"-\","
                        "\"3 rue Haute\",\"61990\",\"Montcerf\""));
  EXPECT_THAT(exported[156].toStdString(), HasSubstr("\"N'Diaye\",\"Aïcha\",\"09/02/24 00:00:00\",156,"));
}

TEST(Be1dAppend, TheSampleExtractsIntoTheSampleBase) {
  const SampleBases sample;
  app::TextGrid pupils, guardians, conv;
  const ExtractLoad p = fillExtractGrid(readItems(qpath(sample.dir() / "BE1D" / "extraction_eleves.csv")), pupils);
  const ExtractLoad g =
      fillExtractGrid(readItems(qpath(sample.dir() / "BE1D" / "extraction_responsables.csv")), guardians);
  // The header plus 30 pupils.
  ASSERT_EQ(p.rows, 31);
  convertRows(pupils, p.rows, conv);
  mergeGuardians(guardians, g.rows, conv, p.rows);
  int twoGuardians = 0;
  for (int r = 1; r < p.rows; ++r) {
    EXPECT_NE(conv.at(r, 12), QStringLiteral("-")) << "row " << r << " has no guardian";
    EXPECT_THAT(conv.at(r, 6).toStdString(), ::testing::AnyOf("F", "M"));
    if (conv.at(r, 17) != QStringLiteral("-")) ++twoGuardians;
  }
  // At least 10 of the 30 pupils get a second guardian.
  EXPECT_GE(twoGuardians, 10);
  const fs::path base = sample.orvaline();
  const TargetScan scan = scanTarget(qpath(base));
  // Exactly one pupil of the sample extract is already in the sample base.
  EXPECT_EQ(duplicateWarnings(scan, conv, p.rows).size(), 1);
  const AppendOutcome out = appendImport(qpath(base), QStringLiteral("enfants"), conv, p.rows, scan.highest);
  ASSERT_TRUE(out.done) << out.message.toStdString();
  // The 150 rows there before plus the 30 pupils; the header row is not written.
  EXPECT_EQ(readTable(base, QStringLiteral("enfants"), 3).size(), 180u);
}

// highest is the largest number in the table, not the last one read: 40000 comes before 7. An
// empty table scans as 0, and its new pupils take 1 and 2.
TEST(Be1dAppend, NumbersAbove32767AndAnEmptyTable) {
  struct Case {
    const char* what;
    std::vector<jet::Row> rows;
    int64_t highest;
  };
  const Case cases[] = {
      {"numbers above 32767", {enfantsRow("Roux", "Noé", 40000), enfantsRow("Petit", "Zoé", 7)}, 40000},
      {"an empty table numbers from 1", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir tmp;
    const fs::path base = tmp.path() / "cible.mdb";
    // A Long number column is what lets 40000 be stored.
    makeBase(base, {enfantsTable(/*longNumber=*/true, c.rows)});
    const TargetScan scan = scanTarget(qpath(base));
    EXPECT_EQ(scan.highest, c.highest);
    EXPECT_EQ(scan.pupils.size(), c.rows.size());
    Converted conv = convert({kHeader, pupilLine("Martin", "Léa"), pupilLine("Martin", "Hugo", "Masculin")});
    const AppendOutcome out = appendImport(qpath(base), QStringLiteral("enfants"), conv.grid, conv.rows, scan.highest);
    ASSERT_TRUE(out.done) << out.message.toStdString();
    const std::vector<QStringList> after = readTable(base, QStringLiteral("enfants"), 38);
    ASSERT_EQ(after.size(), c.rows.size() + 2);
    // The two appended pupils take highest + 1 and highest + 2.
    EXPECT_EQ(after[after.size() - 2][3], QString::number(c.highest + 1));
    EXPECT_EQ(after.back()[3], QString::number(c.highest + 2));
  }
}

TEST(Be1dAppend, FieldsThatRefuseTheirTextKeepTheirDefaultAndThePupilIsAdded) {
  testsupport::TempDir tmp;
  const fs::path base = tmp.path() / "cible.mdb";
  // An empty table with an Integer number column and DateTime columns at positions 2 and 4.
  makeBase(base, {enfantsTable(false)});
  // A birth date that is no date (3421) and an empty address where the field refuses empty
  // texts (3315).
  Converted c = convert({kHeader, pupilLine("Martin", "Léa", "Féminin", "pas une date", "")});
  // highest 0 matches the empty table, so Léa gets number 1.
  const AppendOutcome out = appendImport(qpath(base), QStringLiteral("enfants"), c.grid, c.rows, 0);
  ASSERT_TRUE(out.done) << out.message.toStdString();
  const std::vector<QStringList> after = readTable(base, QStringLiteral("enfants"), 38);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0][0], QStringLiteral("Martin"));
  // readTable shows a field with no value as a single blank: the birth date and address stayed
  // empty while the postal code beside them was written.
  EXPECT_EQ(after[0][4], QStringLiteral(" "));
  EXPECT_EQ(after[0][8], QStringLiteral(" "));
  EXPECT_EQ(after[0][9], QStringLiteral("61990"));
}

// A failure on any pupil writes none of them: written stays 0 and the file keeps every byte.
TEST(Be1dAppend, AnAppendThatStopsAddsNothingAndSaysWhy) {
  struct Case {
    const char* what;
    QStringList lines;
    int64_t highest;  // as the scan would have given it
    int error;
    const char* says;
  };
  // 60 characters, against the 50 the family-name column holds.
  const QString tooLong(60, u'x');
  // In the second case the base already holds number 2 while highest is given as 0. The second
  // pupil, Hugo Petit, therefore gets number 2 and is refused by the index on numero.
  const Case cases[] = {
      {"a text longer than its field on the second pupil",
       {kHeader, pupilLine("Martin", "Léa"), pupilLine(tooLong, "Hugo"), pupilLine("Roux", "Noé")}, 0,
       jet::kFieldTooSmall, "l'écriture s'est arrêtée sur l'élève Hugo xxxx"},
      {"a number the base holds already (3022)",
       {kHeader, pupilLine("Martin", "Léa"), pupilLine("Petit", "Hugo"), pupilLine("Roux", "Noé")}, 0,
       jet::kDuplicateKey, "l'écriture s'est arrêtée sur l'élève Hugo Petit car une fiche répète une valeur"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir tmp;
    const fs::path base = tmp.path() / "cible.mdb";
    makeBase(base, {enfantsTable(false, {enfantsRow("Ancien", "Élève", 2)})});
    // Read before the append, so any change shows as a byte difference, even one from Léa, who is
    // written ahead of the failing pupil.
    const std::string bytes = bytesOf(base);
    Converted conv = convert(c.lines);
    const AppendOutcome out = appendImport(qpath(base), QStringLiteral("enfants"), conv.grid, conv.rows, c.highest);
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.errorNumber, c.error);
    EXPECT_EQ(out.written, 0);
    EXPECT_THAT(out.message.toStdString(), HasSubstr("Aucun élève n'a été ajouté à la base " + base.string()));
    EXPECT_THAT(out.message.toStdString(), HasSubstr(c.says));
    EXPECT_THAT(out.message.toStdString(), HasSubstr("La base est restée telle qu'elle était."));
    EXPECT_EQ(bytesOf(base), bytes) << "the base changed";
  }
}

// A missing file, a text file with an .mdb name and a base without an enfants table are each
// refused. Each message gives the path and the reason.
TEST(Be1dAppend, TargetsThatCannotBeWritten) {
  testsupport::TempDir tmp;
  const fs::path lisebelOnly = tmp.path() / "lisebel.mdb";
  makeBase(lisebelOnly, {lisebelTable(false, false)});
  const fs::path text = tmp.path() / "notes.mdb";
  writeCp1252(text, {QStringLiteral("pas une base")});
  const std::pair<QString, const char*> cases[] = {
      {qpath(tmp.path() / "absent.mdb"), "car le fichier est introuvable"},
      {qpath(text), "car le fichier n'est pas une base Access"},
      {qpath(lisebelOnly), "car la table attendue n'existe pas dans cette base"},
  };
  for (const auto& [path, says] : cases) {
    SCOPED_TRACE(path.toStdString());
    Converted conv = convert({kHeader, pupilLine("Martin", "Léa")});
    const AppendOutcome out = appendImport(path, QStringLiteral("enfants"), conv.grid, conv.rows, 0);
    EXPECT_FALSE(out.done);
    EXPECT_THAT(out.message.toStdString(), HasSubstr("Aucun élève n'a été ajouté à la base " + path.toStdString() + " " + says));
  }
  Converted conv = convert({kHeader, pupilLine("Martin", "Léa")});
  // An empty path gets only a prompt to choose the base.
  EXPECT_EQ(appendImport(QString(), QStringLiteral("enfants"), conv.grid, conv.rows, 0).message,
            QStringLiteral("Veuillez sélectionner la base à compléter. "));
}

// An Access 2007+ base is read, never written: refused before anything, no pupil blamed.
TEST(Be1dAppend, AnAccess2007BaseIsRefusedAndLeftAsItWas) {
  testsupport::TempDir tmp;
  // Working on a copy keeps the corpus file as it was.
  const fs::path base = tmp.copy(testsupport::corpusFile("accdb/testV2007.accdb"));
  const std::string before = testsupport::fileBytes(base);
  Converted conv = convert({kHeader, pupilLine("Martin", "Léa")});
  const AppendOutcome out = appendImport(qpath(base), QStringLiteral("Table1"), conv.grid, conv.rows, 0);
  EXPECT_FALSE(out.done);
  EXPECT_EQ(out.errorNumber, jet::kReadOnlyBase);
  EXPECT_EQ(out.message.toStdString(), "Aucun élève n'a été ajouté à la base " + base.string() +
                                           " car c'est une base Access 2007 ou plus récente (ACCDB), et Quillon écrit seulement dans les bases Access 97 et 2000–2003 (erreur 3027). La base est restée telle qu'elle était.");
  EXPECT_EQ(testsupport::fileBytes(base), before);
  // The temporary folder still holds only the copy, so the refusal left no other file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

// Finding 6: a base the engine will not write for what it is (hard links, read-only) is told
// so, and no pupil is blamed for it.
TEST(Be1dAppend, ABaseRefusedForWhatItIsBlamesNoPupil) {
  const std::pair<const char*, const char*> cases[] = {
      {"hard link", "car le fichier a plusieurs noms (liens physiques) (erreur 3051)"},
      {"read-only", "car le dossier ou le fichier est en lecture seule (accès refusé) (erreur 3051)"},
  };
  for (const auto& [what, says] : cases) {
    SCOPED_TRACE(what);
    testsupport::TempDir tmp;
    const fs::path base = tmp.path() / "cible.mdb";
    makeBase(base, {enfantsTable(false)});
    // One base gets a second name through a hard link; the other loses every write permission.
    if (std::string(what) == "hard link") {
      fs::create_hard_link(base, tmp.path() / "copie.mdb");
    } else {
      fs::permissions(base, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    Converted conv = convert({kHeader, pupilLine("Martin", "Léa"), pupilLine("Petit", "Hugo")});
    const AppendOutcome out = appendImport(qpath(base), QStringLiteral("enfants"), conv.grid, conv.rows, 0);
    EXPECT_FALSE(out.done);
    EXPECT_THAT(out.message.toStdString(), HasSubstr("Aucun élève n'a été ajouté à la base " + base.string() + " " + says));
    // The refusal concerns the file itself, so the message names no pupil.
    EXPECT_THAT(out.message.toStdString(), ::testing::Not(HasSubstr("sur l'élève")));
  }
}

}  // namespace
}  // namespace transfers
