// The library record transfer without its window: marking by keyword and by title list, and
// the copy of marked records with new inventory numbers.
#include "transfers/lisebel_copy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>

#include "jet/util/error.h"
#include "platform/safe_write.h"
#include "transfers/be1d_import.h"
#include "transfers/fixtures.h"

namespace transfers {
namespace {

using namespace transfers::testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Source records as the list editor holds them: 16 fields, the title at 1.
app::TextGrid titled(const QStringList& titles) {
  // Fields not set hold " ", the list editor's form of a Null. Number 900+i and the state "prêté"
  // let the tests see that both are replaced.
  std::vector<QStringList> rows;
  for (int i = 0; i < titles.size(); ++i) {
    QStringList row(16, QStringLiteral(" "));
    row[0] = QString::number(900 + i);  // never copied
    row[1] = titles[i];
    row[2] = QStringLiteral("Auteur %1").arg(i);
    row[15] = QStringLiteral("prêté");  // never copied
    rows.push_back(row);
  }
  app::TextGrid grid;
  fillGrid(grid, rows);
  return grid;
}

TEST(LisebelMarking, KeywordIsAnExactSubstringOfTheTitle) {
  const app::TextGrid records = titled({"Le loup", "La louve", "loup-garou", "Le Loup", ""});
  // Matching is case-sensitive: "Loup" matches only row 3. An empty keyword marks all five rows,
  // the empty title included.
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"loup", {0, 2}}, {"Loup", {3}}, {"ou", {0, 1, 2, 3}}, {"", {0, 1, 2, 3, 4}}, {"renard", {}}};
  for (const auto& [keyword, rows] : cases) {
    SCOPED_TRACE(keyword);
    // 5 is the number of rows to scan.
    EXPECT_EQ(recordsWithKeyword(records, 5, QString::fromUtf8(keyword)), rows);
  }
}

TEST(LisebelMarking, TitleListsMatchWholeTitlesAndCountRepeats) {
  const app::TextGrid records =
      titled({"Le secret, la nuit", "Le secret", "la nuit", "L'île au trésor", "Le secret"});
  testsupport::TempDir tmp;
  const fs::path file = tmp.path() / "titres.txt";
  writeCp1252(file, {QStringLiteral("Le secret, la nuit"), QStringLiteral("\"L'île au trésor\""),
                     QStringLiteral("Le secret"), QStringLiteral("Absent")});
  // readItems splits the lines at commas and drops the surrounding quotes.
  const QStringList titles = readItems(qpath(file));
  // The comma cuts the first line in two; neither half is the whole title of record 0.
  EXPECT_THAT(titles, ElementsAre("Le secret", "la nuit", "L'île au trésor", "Le secret", "Absent"));
  // Each title gives every record with that whole title, in title order: "Le secret" 1 and 4, "la
  // nuit" 2, the island 3, "Le secret" again 1 and 4, "Absent" nothing.
  EXPECT_THAT(recordsWithTitles(records, 5, titles), ElementsAre(1, 4, 2, 3, 1, 4));
}

// Keeps the temporary folder alive together with the base path inside it, so the base lasts as
// long as the Target.
struct Target {
  testsupport::TempDir tmp;
  fs::path base;
};

// The lisebel table starts with `rows`. longNumber makes the number a Long, and uniqueTitle
// indexes the title as unique.
void makeTarget(Target& t, std::vector<jet::Row> rows, bool longNumber = false, bool uniqueTitle = false) {
  t.base = t.tmp.path() / "cible.mdb";
  makeBase(t.base, {lisebelTable(longNumber, uniqueTitle, std::move(rows))});
}

TEST(LisebelCopy, AnAccess2007TargetIsRefusedAndLeftAsItWas) {
  testsupport::TempDir tmp;
  const fs::path base = tmp.copy(testsupport::corpusFile("accdb/testV2007.accdb"));
  const std::string before = testsupport::fileBytes(base);
  app::TextGrid records;
  fillGrid(records, {QStringList(16, QStringLiteral("x"))});
  // 15 is the last field index of the 16-field records; row 0 is marked.
  const LisebelCopy copy = copyMarkedRecords(qpath(base), records, 15, {0});
  EXPECT_FALSE(copy.reachedEnd);
  EXPECT_EQ(copy.added, 0);
  // The refusal comes before any copy: nothing added and reachedEnd false.
  EXPECT_EQ(copy.errorNumber, jet::kReadOnlyBase);
  EXPECT_THAT(copyClosingMessage(copy, qpath(base)).toStdString(), ::testing::HasSubstr("c'est une base Access 2007 ou plus récente (ACCDB), et Quillon écrit seulement dans les bases Access 97 et 2000–2003 (erreur 3027)"));
  EXPECT_EQ(testsupport::fileBytes(base), before);
  // The folder holds only the copied file, so no side file was left behind either.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

TEST(LisebelCopy, MarkedRecordsOfTheSampleGetNewNumbersAndTheDefaultLastField) {
  const SampleBases sample;
  const fs::path base = sample.lisebel();
  const std::vector<QStringList> source = readTable(base, QStringLiteral("lisebel"), 15);
  // The sample catalogue holds 300 records, numbered so that the next is 301.
  ASSERT_EQ(source.size(), 300u);
  app::TextGrid records;
  fillGrid(records, source);
  // The records that are lent out: their state is not copied.
  std::vector<int> marked;
  // Takes the first three lent records.
  for (int r = 0; r < 300 && marked.size() < 3; ++r)
    if (source[static_cast<size_t>(r)][15] == QStringLiteral("prêté")) marked.push_back(r);
  ASSERT_EQ(marked.size(), 3u);

  const LisebelCopy copy = copyMarkedRecords(qpath(base), records, 15, marked);
  EXPECT_TRUE(copy.reachedEnd);
  EXPECT_EQ(copy.added, 3);
  EXPECT_EQ(copy.firstNumber, 301);
  EXPECT_EQ(copy.lastNumber, 303);
  // The closing message keeps its doubled spaces and gives the range of numbers handed out.
  EXPECT_EQ(copyClosingMessage(copy, QStringLiteral("C:\\LISEBEL2\\LISEBEL.MDB")),
            QStringLiteral(" Les 3  fiches cochées ont été ajoutées à la base  C:\\LISEBEL2\\LISEBEL.MDB   numéros "
                           "d'inventaire attribués  : de 301 à 303"));

  const std::vector<QStringList> after = readTable(base, QStringLiteral("lisebel"), 15);
  ASSERT_EQ(after.size(), 303u);
  for (size_t i = 0; i < 3; ++i) {
    const QStringList& added = after[300 + i];
    const QStringList& from = source[static_cast<size_t>(marked[i])];
    EXPECT_EQ(added[0], QString::number(301 + i));
    // Fields 1 to 14 are copied unchanged. Field 15 takes the table default "disponible" in place
    // of "prêté".
    EXPECT_EQ(added.mid(1, 14), from.mid(1, 14));
    EXPECT_EQ(added[15], QStringLiteral("disponible"));
  }
  // mdbtools reads the base on its own: a header and 303 records make 304 lines, the last holding
  // number 303 and the quoted title.
  const QStringList exported = mdbExport(base, "lisebel");
  ASSERT_EQ(exported.size(), 304);
  EXPECT_THAT(exported[303].toStdString(),
              HasSubstr("303,\"" + source[static_cast<size_t>(marked[2])][1].toStdString() + "\""));
  EXPECT_THAT(exported[303].toStdString(), HasSubstr("\"disponible\""));
}

TEST(LisebelCopy, TheSampleTitleListCarriesSampleRecordsIntoTheSecondCatalogue) {
  const SampleBases sample;
  const std::vector<QStringList> source = readTable(sample.lisebel(), QStringLiteral("lisebel"), 15);
  app::TextGrid records;
  fillGrid(records, source);
  const QStringList titles = readItems(qpath(sample.dir() / "LISEBEL2" / "titres.txt"));
  // The sample title list ends with these two titles.
  EXPECT_THAT(titles.mid(titles.size() - 2), ElementsAre("Le loup", "la sorcière"));
  const std::vector<int> marked = recordsWithTitles(records, static_cast<int>(source.size()), titles);
  ASSERT_GE(marked.size(), 4u);
  const fs::path second = sample.dir() / "LISEBEL2" / "LISEBEL.MDB";
  const LisebelCopy copy = copyMarkedRecords(qpath(second), records, 15, marked);
  EXPECT_TRUE(copy.reachedEnd);
  // The second catalogue holds 12 records, so numbering starts at 13 and the first copy sits at
  // row 12.
  EXPECT_EQ(copy.firstNumber, 13);
  EXPECT_EQ(copy.added, static_cast<int>(marked.size()));
  const std::vector<QStringList> after = readTable(second, QStringLiteral("lisebel"), 1);
  ASSERT_EQ(after.size(), 12 + marked.size());
  EXPECT_EQ(after[12][0], QStringLiteral("13"));
  EXPECT_EQ(after[12][1], source[static_cast<size_t>(marked[0])][1]);
}

TEST(LisebelCopy, NumberingAfterTheHighestEmptyAndAbove32767AndNothingMarked) {
  struct Case {
    const char* what;
    std::vector<jet::Row> rows;
    std::vector<int> marked;
    int64_t first;
    const char* message;
  };
  const Case cases[] = {
      {"after the highest, whatever the order", {lisebelRow(12, "Le loup"), lisebelRow(30, "La cabane"), lisebelRow(4, "Zoé")},
       {1, 2}, 31, " Les 2  fiches cochées ont été ajoutées à la base  X   numéros d'inventaire attribués  : de 31 à 32"},
      {"an empty catalogue numbers from 1", {}, {0}, 1,
       " Les 1  fiches cochées ont été ajoutées à la base  X   numéros d'inventaire attribués  : de 1 à 1"},
      {"numbers above 32767", {lisebelRow(40000, "Le loup"), lisebelRow(7, "Zoé")}, {0, 1, 2}, 40001,
       " Les 3  fiches cochées ont été ajoutées à la base  X   numéros d'inventaire attribués  : de 40001 à 40003"},
      {"nothing marked", {lisebelRow(12, "Le loup")}, {}, 13,
       " Les 0  fiches cochées ont été ajoutées à la base  X   numéros d'inventaire attribués  : de 13 à 12"},
  };
  // Three source records, so marking {0, 1, 2} copies all of them.
  const app::TextGrid records = titled({"Un", "Deux", "Trois"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Target t;
    // A Long number field in every case, so that 40001 fits.
    makeTarget(t, c.rows, /*longNumber=*/true);
    const LisebelCopy copy = copyMarkedRecords(qpath(t.base), records, 15, c.marked);
    EXPECT_TRUE(copy.reachedEnd);
    EXPECT_EQ(copy.firstNumber, c.first);
    EXPECT_EQ(copyClosingMessage(copy, QStringLiteral("X")), QString::fromUtf8(c.message));
    const std::vector<QStringList> after = readTable(t.base, QStringLiteral("lisebel"), 15);
    ASSERT_EQ(after.size(), c.rows.size() + c.marked.size());
    for (size_t i = 0; i < c.marked.size(); ++i) {
      // Numbers run on from the first without gaps, and each copy keeps its source title.
      EXPECT_EQ(after[c.rows.size() + i][0], QString::number(c.first + static_cast<int64_t>(i)));
      EXPECT_EQ(after[c.rows.size() + i][1], records.at(c.marked[i], 1));
    }
  }
}

TEST(LisebelCopy, ADuplicateDropsThatRecordAndTheCopyGoesOn) {
  Target t;
  // A unique index on the title, with "Le loup" already stored as number 5.
  makeTarget(t, {lisebelRow(5, "Le loup")}, false, /*uniqueTitle=*/true);
  const app::TextGrid records = titled({"La cabane", "Le loup", "Zoé"});
  const LisebelCopy copy = copyMarkedRecords(qpath(t.base), records, 15, {0, 1, 2});
  EXPECT_TRUE(copy.reachedEnd);
  EXPECT_EQ(copy.added, 2);
  // "Le loup" is refused as a duplicate but uses up number 7, so Zoé gets 8 and the range reads 6
  // to 8.
  EXPECT_THAT(copy.duplicates, ElementsAre(7));
  const std::vector<QStringList> after = readTable(t.base, QStringLiteral("lisebel"), 1);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_THAT(after[1], ElementsAre("6", "La cabane"));
  EXPECT_THAT(after[2], ElementsAre("8", "Zoé"));
  EXPECT_EQ(copyClosingMessage(copy, QStringLiteral("X")),
            QStringLiteral(" Les 2  fiches cochées ont été ajoutées à la base  X   numéros d'inventaire attribués  : "
                           "de 6 à 8\n1 fiche(s) n'ont pas été ajoutées car elles répètent une valeur qui doit être "
                           "unique dans la base ; leurs numéros (7) restent inutilisés."));
}

TEST(LisebelCopy, AnUnexpectedErrorKeepsTheRecordsSavedAndSaysWhichAndWhy) {
  Target t;
  makeTarget(t, {lisebelRow(5, "Le loup")});
  // 70 characters, longer than the Text(60) title field.
  const QString tooLong(70, u'x');
  const app::TextGrid records = titled({"La cabane", tooLong, "Zoé"});
  const LisebelCopy copy = copyMarkedRecords(qpath(t.base), records, 15, {0, 1, 2});
  EXPECT_FALSE(copy.reachedEnd);
  EXPECT_EQ(copy.errorNumber, jet::kFieldTooSmall);
  // La cabane is saved as 6 before the stop, and Zoé is never tried.
  EXPECT_EQ(copy.added, 1);
  EXPECT_EQ(copy.lastNumber, 6);
  EXPECT_EQ(copyClosingMessage(copy, QStringLiteral("X")),
            QStringLiteral("La copie s'est arrêtée avant la fin. 1 fiche(s) cochée(s) ont été ajoutées à la base X, "
                           "numéros d'inventaire attribués : de 6 à 6.\nLa copie s'est arrêtée sur la fiche « ") +
                QString(60, u'x') + QStringLiteral("… » car un texte est plus long que son champ ne le permet (erreur 3163)."));
  const std::vector<QStringList> after = readTable(t.base, QStringLiteral("lisebel"), 1);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_THAT(after[1], ElementsAre("6", "La cabane"));
}

TEST(LisebelCopy, TargetsThatAreNotCataloguesGetNothing) {
  testsupport::TempDir tmp;
  const fs::path orvaline = tmp.path() / "orvaline.mdb";
  // A base whose only table is enfants, with no lisebel table.
  makeBase(orvaline, {enfantsTable(false)});
  const fs::path text = tmp.path() / "notes.mdb";
  // A text file with an .mdb name.
  writeCp1252(text, {QStringLiteral("pas une base")});
  const std::pair<fs::path, const char*> cases[] = {
      {tmp.path() / "absent.mdb", "car le fichier est introuvable"},
      {text, "car le fichier n'est pas une base Access"},
      {orvaline, "car la table attendue n'existe pas dans cette base"},
  };
  const app::TextGrid records = titled({"La cabane"});
  for (const auto& [path, says] : cases) {
    SCOPED_TRACE(path.string());
    const std::string before = bytesOf(path);
    const LisebelCopy copy = copyMarkedRecords(qpath(path), records, 15, {0});
    EXPECT_FALSE(copy.reachedEnd);
    EXPECT_EQ(copy.added, 0);
    EXPECT_THAT(copyClosingMessage(copy, qpath(path)).toStdString(),
                HasSubstr("Aucune fiche n'a été ajoutée à la base " + path.string() + " " + says));
    // Whatever the cause, the target is left as it was.
    EXPECT_EQ(bytesOf(path), before);
  }
}

// Finding 3: a read-only base, a base of several names and a file-size limit give their
// reasons; before, "erreur 3043" or "utilisée par un autre programme, ou son accès est refusé
// (erreur 3051)".
TEST(LisebelCopy, ABaseThatCannotBeWrittenGivesItsTrueReason) {
  const app::TextGrid records = titled({"La cabane"});
  const struct {
    const char* what;
    std::function<void(const fs::path& base)> make;
    const char* says;
  } cases[] = {
      {"read-only", [](const fs::path& b) { fs::permissions(b, fs::perms::owner_read | fs::perms::group_read); },
       "car le dossier ou le fichier est en lecture seule (accès refusé) (erreur 3051)"},
      {"two names", [](const fs::path& b) { fs::create_hard_link(b, b.parent_path() / "autre.mdb"); },
       "car le fichier a plusieurs noms (liens physiques) (erreur 3051)"},
      {"a file-size limit", [](const fs::path& b) {
         // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the
         // signal ignored, the write fails instead and can be reported.
         platform::ignoreFileSizeLimitSignal();
         // Half the file's size, so that any write that grows the base goes past the limit.
         rlimit small{fs::file_size(b) / 2, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &small);
       },
       "car le fichier dépasse la taille maximale permise (erreur 3043)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Target t;
    makeTarget(t, {lisebelRow(5, "Le loup")});
    const std::string before = bytesOf(t.base);
    // The limit is saved first and restored right after the copy, so the checks and later cases
    // run without it.
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    c.make(t.base);
    const LisebelCopy copy = copyMarkedRecords(qpath(t.base), records, 15, {0});
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_FALSE(copy.reachedEnd);
    EXPECT_THAT(copyClosingMessage(copy, QStringLiteral("X")).toStdString(), HasSubstr(c.says));
    // EXPECT_TRUE avoids printing both whole bases on failure, as EXPECT_EQ would.
    EXPECT_TRUE(bytesOf(t.base) == before) << "the base changed";
  }
}

}  // namespace
}  // namespace transfers
