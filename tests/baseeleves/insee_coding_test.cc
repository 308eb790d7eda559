// The INSEE files as the coding reads them: small files that show each rule, a file longer
// than any fixed limit, missing files, and the coding of communes typed as schools type them
// against the real communes file installed beside the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "baseeleves/coding.h"
#include "baseeleves/insee_files.h"
#include "platform/file_error.h"
#include "platform/wine_paths.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

using ::testing::ElementsAre;

QString writeFile(const testsupport::TempDir& dir, const char* name, const QByteArray& bytes) {
  const QString path = QString::fromStdString((dir.path() / name).string());
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

QString installed(const char* name) { return QString::fromStdString((testsupport::binDir() / name).string()); }

TEST(InseeFiles, EveryLineIsListedAndCodedLinesAreKept) {
  testsupport::TempDir dir;
  const QString communes = writeFile(dir, "INSEE_COMMUNES.txt",
                                     "SAINT-VIT;25;527\r\n  AJACCIO;2A;4\r\nPARIS;75\r\n\r\n\"L'HAY-LES-ROSES;94;38\"\r\n"
                                     "BESANCON;25;56");  // no line end after the last line
  const QString countries = writeFile(dir, "INSEE_PAYS.txt", "\"99100 France\"\r\n\"99134 Espagne\"\r\n");
  std::vector<std::pair<int, int>> progress;
  const baseeleves::InseeFiles files =
      baseeleves::readInseeFiles(communes, countries, [&](int read, int lines) { progress.push_back({read, lines}); });
  EXPECT_EQ(files.communeTexts,
            QStringList({"SAINT-VIT 025527", "AJACCIO 02A004", "PARIS;75", "L'HAY-LES-ROSES 094038", "BESANCON 025056"}));
  ASSERT_EQ(files.communes.size(), 4u);
  EXPECT_EQ(files.communes[3].name, QStringLiteral("BESANCON"));
  EXPECT_EQ(files.countries, QStringList({"99100 France", "99134 Espagne"}));
  // The bar's maximum is the file's line count, and it ends at its end.
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), std::make_pair(0, 6));
  EXPECT_EQ(progress.back(), std::make_pair(6, 6));
}

TEST(InseeFiles, AFileLongerThanFortyThousandLinesIsReadWhole) {
  testsupport::TempDir dir;
  QByteArray text;
  for (int i = 0; i < 45000; ++i) text += "COMMUNE-" + QByteArray::number(i) + ";01;" + QByteArray::number(i % 1000) + "\r\n";
  text += "DERNIERE;2B;33\r\n";
  const QString communes = writeFile(dir, "INSEE_COMMUNES.txt", text);
  const QString countries = writeFile(dir, "INSEE_PAYS.txt", "\"99100 France\"\r\n");
  int maximum = 0;
  int last = 0;
  const baseeleves::InseeFiles files = baseeleves::readInseeFiles(communes, countries, [&](int read, int lines) {
    maximum = lines;
    last = read;
  });
  EXPECT_EQ(files.communeTexts.size(), 45001);
  EXPECT_EQ(files.communeTexts.last(), QStringLiteral("DERNIERE 02B033"));
  EXPECT_EQ(maximum, 45001);
  EXPECT_EQ(last, 45001);
}

TEST(InseeFiles, AMissingFileIsNamedAndNothingIsRead) {
  testsupport::TempDir dir;
  const QString communes = writeFile(dir, "INSEE_COMMUNES.txt", "SAINT-VIT;25;527\r\n");
  const QString countries = writeFile(dir, "INSEE_PAYS.txt", "\"99100 France\"\r\n");
  const QString missing = QString::fromStdString((dir.path() / "absent.txt").string());
  const std::pair<QString, QString> cases[] = {{missing, countries}, {communes, missing}};
  for (const auto& [c, p] : cases) {
    bool told = false;
    try {
      baseeleves::readInseeFiles(c, p, [&](int, int) { told = true; });
      ADD_FAILURE() << "no error for " << missing.toStdString();
    } catch (const platform::FileError& e) {
      EXPECT_TRUE(e.message().contains(platform::dosPath(missing))) << e.message().toStdString();
    }
    EXPECT_FALSE(told);  // the bar never moved: nothing was read
  }
}

// Communes of birth typed as schools type them, against the real file. A name that stands inside
// an earlier one is a commune of its own all the same (HAVRE after LE HAVRE, TOUL after
// TOULOUSE, PAU after SAINT PAUL, CALAIS after SAINT CALAIS, SAINT LO after SAINT LOUIS).
TEST(RealCommunesFile, KnownCommunesGetTheirCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"AJACCIO", "02A004"},
      {"BASTIA", "02B033"},
      {"LE HAVRE", "076351"},
      {"HAVRE", "076351"},
      {"PARIS", "075056"},
      {"LYON", "069123"},
      {"MARSEILLE", "013055"},
      {"STRASBOURG", "067482"},
      {"TOULOUSE", "031555"},
      {"NICE", "006088"},
      {"SAINT VIT", "025527"},
      {"BESANCON", "025056"},
      {"L'HAY LES ROSES", "094038"},
      {"CLERMONT-FERRAND", "063113"},
      {"LA ROCHELLE", "017300"},
      {"POINTE A PITRE", "971020"},  // Guadeloupe, 97120
      {"FORT-DE-FRANCE", "972009"},  // Martinique, 97209
      {"CAYENNE", "973002"},         // Guyane, INSEE 97302: 973 then 02 padded
      {"SAINT DENIS", "974011"},     // several communes: the largest, La Réunion's (97411), is last
      {"PIN", "070410"},             // Pin (70): its own name beats the ten Le Pin without article
      {"MAMOUDZOU", "976011"},       // Mayotte, 97611
      {"TOURLAVILLE", "050602"},     // merged into Cherbourg-en-Cotentin in 2016
      {"ANNECY LE VIEUX", "074011"}, // merged into Annecy in 2017
      {"TOUL", "054528"},            // after TOULOUSE
      {"SAINT PAUL", "974015"},      // several communes: La Réunion's is last
      {"PAU", "064445"},
      {"SAINT CALAIS", "072269"},
      {"CALAIS", "062193"},
      {"SAINT LOUIS", "974014"},
      {"SAINT LO", "050502"},
      {"Besançon", ""},              // as typed: no code
  };
  auto grid = std::make_unique<app::TextGrid>();
  int rows = 0;
  for (const auto& [typed, code] : cases) {
    grid->at(rows, 0) = QString::number(rows + 1);
    grid->at(rows, 7) = QString::fromUtf8(typed);
    ++rows;
  }
  const baseeleves::InseeFiles files =
      baseeleves::readInseeFiles(installed("INSEE_COMMUNES.txt"), installed("INSEE_PAYS.txt"));
  EXPECT_GT(files.communeTexts.size(), 40001);
  EXPECT_EQ(files.countries.front(), QStringLiteral("99100 France"));
  baseeleves::NomenclatureCoding coding;
  coding.run(baseeleves::standardLayout(), *grid, rows, files.communes, QStringLiteral("0251234A"),
             QStringLiteral("2026"), 1);
  // SAINT-DENIS, PIN and several others stand for several communes: marked for a check by hand.
  EXPECT_EQ(coding.communeMatchOf(18), baseeleves::CommuneMatch::Shared);
  EXPECT_EQ(coding.communeMatchOf(0), baseeleves::CommuneMatch::Found);  // AJACCIO
  EXPECT_GE(coding.sharedCommunes(), 2);
  EXPECT_EQ(coding.communesNotFound(), 1);
  for (int r = 0; r < rows; ++r) {
    const QString code = QString::fromLatin1(cases[r].second);
    // A name not found stays as typed.
    EXPECT_EQ(grid->at(r, 7), code.isEmpty() ? QString::fromUtf8(cases[r].first) : code) << cases[r].first;
    EXPECT_EQ(grid->at(r, 6), code.left(3)) << cases[r].first;
    EXPECT_EQ(grid->at(r, 5), code.isEmpty() ? QString() : QStringLiteral("99100")) << cases[r].first;
  }
}

}  // namespace
