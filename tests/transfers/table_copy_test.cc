// The copy of the loaded list into the enfants table of another base, without its questions.
#include "transfers/table_copy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "jet/util/error.h"
#include "support/scripted_services.h"
#include "transfers/fixtures.h"

namespace transfers {
namespace {

using namespace transfers::testing;
using ::testing::HasSubstr;

TEST(TableCopy, TheOrvalineListIntoAnEmptyOrvalineBaseIsTheSameFieldForField) {
  // Each set of sample bases sits in its own folder; the second is built with no pupils.
  const SampleBases full, empty("--pupils 0");
  const fs::path source = full.orvaline();
  const fs::path target = empty.orvaline();
  const std::vector<QStringList> list = readTable(source, QStringLiteral("enfants"), 38);
  ASSERT_EQ(list.size(), 150u);
  app::TextGrid grid;
  fillGrid(grid, list);

  // The last argument is the last field index, so 38 copies 39 fields for each of the 150 records.
  const TableCopyOutcome out = copyListToEnfants(qpath(target), grid, 150, 38);
  ASSERT_TRUE(out.done) << out.message.toStdString();
  EXPECT_EQ(readTable(target, QStringLiteral("enfants"), 38), list);
  // mdbExport, a second reader, gives 151 entries, one more than the 150 records.
  EXPECT_EQ(mdbExport(target, "enfants").size(), 151);
}

// Quillon reads Access 2007+ bases but writes into none: the target is refused on opening,
// before anything is written, not even a lock file.
TEST(TableCopy, AnAccess2007TargetIsRefusedAndLeftAsItWas) {
  testsupport::TempDir tmp;
  // The corpus file is copied into the temporary folder, so the test writes only to its copy.
  const fs::path target = tmp.copy(testsupport::corpusFile("accdb/testV2007.accdb"));
  const std::string before = bytesOf(target);
  app::TextGrid grid;
  fillGrid(grid, {QStringList(39, QStringLiteral("x"))});
  const TableCopyOutcome out = copyListToEnfants(qpath(target), grid, 1, 38);
  EXPECT_FALSE(out.done);
  EXPECT_EQ(out.errorNumber, jet::kReadOnlyBase);
  // The message names the path, then the reason with its error number.
  EXPECT_EQ(out.message, QStringLiteral("Le fichier %1 n'est pas une base que Quillon peut compléter, car %2 : rien "
                                        "n'a été copié.")
                             .arg(qpath(target), QStringLiteral("c'est une base Access 2007 ou plus récente (ACCDB), et Quillon écrit seulement dans les bases Access 97 et 2000–2003 (erreur 3027)")));
  EXPECT_EQ(bytesOf(target), before);
  // After the refusal the folder holds a single entry, the copy itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

TEST(TableCopy, AKeyTheTargetHoldsStopsTheCopyAndAddsNothing) {
  // The target holds the first record's number, or only the third's.
  for (const int clash : {0, 2}) {
    SCOPED_TRACE(clash);
    testsupport::TempDir tmp;
    const fs::path target = tmp.path() / "cible.mdb";
    // The base row's number is 10 + clash, which matches field 3 of record 0 or of record 2 in the
    // list built below.
    makeBase(target, {enfantsTable(false, {enfantsRow("Ancien", "Élève", 10 + clash)})});
    const std::string before = bytesOf(target);
    std::vector<QStringList> list;
    for (int r = 0; r < 4; ++r) {
      QStringList row(39, QStringLiteral(" "));
      row[0] = QStringLiteral("Élève %1").arg(r);
      // Field 3 holds the number the target is checked against; every other field is a single
      // space.
      row[3] = QString::number(10 + r);
      list.push_back(row);
    }
    app::TextGrid grid;
    fillGrid(grid, list);
    const TableCopyOutcome out = copyListToEnfants(qpath(target), grid, 4, 38);
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.message, QStringLiteral("la base cible n'est pas vide , écriture impossible. "));
    // The bytes are unchanged even when the clash falls on the third record, so the first two
    // records are not kept either.
    EXPECT_EQ(bytesOf(target), before);
  }
}

// Each base is named as the user knows it, by its drive letter under Wine.
TEST(TableCopy, TargetsThatCannotTakeTheListAreNamedAndLeftAlone) {
  testsupport::TempDir tmp;
  testsupport::ScriptedServices ui;
  // The temporary folder is listed as drive c:, so the messages give paths as c:\….
  ui.driveList = {{"c:", qpath(tmp.path())}};
  const fs::path text = tmp.path() / "notes.mdb";
  // A text file with an .mdb name.
  writeCp1252(text, {QStringLiteral("pas une base")});
  const fs::path lisebel = tmp.path() / "lisebel.mdb";
  // A library base, which has no enfants table.
  makeBase(lisebel, {lisebelTable(false, false)});
  const fs::path narrow = tmp.path() / "etroite.mdb";
  jet::NewTable few = enfantsTable(false);
  // An enfants table cut to its first 20 columns, against the list's 39 fields.
  few.columns.resize(20);
  makeBase(narrow, {few});
  const std::pair<fs::path, std::string> cases[] = {
      {tmp.path() / "absent.mdb",
       "Le fichier c:\\absent.mdb n'est pas une base que Quillon peut compléter, car le fichier est introuvable"},
      {text, "Le fichier c:\\notes.mdb n'est pas une base que Quillon peut compléter, car le fichier n'est pas une "
             "base Access"},
      {lisebel, "La base c:\\lisebel.mdb n'a pas de table enfants : rien n'a été copié."},
      {narrow, "La table enfants de la base c:\\etroite.mdb n'a que 20 champs, la liste en compte 39 : rien n'a été "
               "copié."},
  };
  app::TextGrid grid;
  fillGrid(grid, {QStringList(39, QStringLiteral("1"))});
  for (const auto& [path, says] : cases) {
    SCOPED_TRACE(path.string());
    // The bytes are read before each case and compared after it, the absent file included.
    const std::string before = bytesOf(path);
    const TableCopyOutcome out = copyListToEnfants(qpath(path), grid, 1, 38);
    EXPECT_FALSE(out.done);
    EXPECT_THAT(out.message.toStdString(), HasSubstr(says));
    EXPECT_EQ(bytesOf(path), before);
  }
}

TEST(TableCopy, AnyOtherErrorAddsNothingAndSaysWhy) {
  testsupport::TempDir tmp;
  const fs::path target = tmp.path() / "cible.mdb";
  makeBase(target, {enfantsTable(false)});
  const std::string before = bytesOf(target);
  std::vector<QStringList> list(3, QStringList(39, QStringLiteral(" ")));
  // Field 3 holds keys 1 to 3; record 0 is valid and record 1 is too long.
  for (int r = 0; r < 3; ++r) list[static_cast<size_t>(r)][3] = QString::number(r + 1);
  list[0][0] = QStringLiteral("Martin");
  list[1][0] = QString(60, u'x');  // longer than the field
  app::TextGrid grid;
  fillGrid(grid, list);
  const TableCopyOutcome out = copyListToEnfants(qpath(target), grid, 3, 38);
  EXPECT_FALSE(out.done);
  // The copy stops on record 2, counting from 1, and the message quotes that record's field 0.
  EXPECT_EQ(out.errorNumber, jet::kFieldTooSmall);
  EXPECT_THAT(out.message.toStdString(),
              HasSubstr("Aucune fiche n'a été copiée dans la base " + target.string() +
                        " : la copie s'est arrêtée sur la fiche n° 2 (" + std::string(60, 'x') +
                        ") car un texte est plus long que son champ ne le permet (erreur 3163). La base est restée "
                        "telle qu'elle était."));
  // Record 1, "Martin", is not kept, even though it came before the failure.
  EXPECT_EQ(bytesOf(target), before);
}

TEST(TableCopy, AListOfNoRecordAddsNothingAndASpaceLeavesTheFieldDefault) {
  testsupport::TempDir tmp;
  const fs::path target = tmp.path() / "cible.mdb";
  makeBase(target, {enfantsTable(false)});
  app::TextGrid grid;
  // A row count of 0 with an empty grid counts as done and writes no row.
  ASSERT_TRUE(copyListToEnfants(qpath(target), grid, 0, 38).done);
  EXPECT_TRUE(readTable(target, QStringLiteral("enfants"), 38).empty());

  // The " " of an empty date (3421) leaves the field Null; the record is written.
  QStringList row(39, QStringLiteral(" "));
  row[0] = QStringLiteral("Martin");
  row[3] = QStringLiteral("4");
  fillGrid(grid, {row});
  // A row count of 1 writes the single row.
  ASSERT_TRUE(copyListToEnfants(qpath(target), grid, 1, 38).done);
  const std::vector<QStringList> after = readTable(target, QStringLiteral("enfants"), 38);
  ASSERT_EQ(after.size(), 1u);
  // The row reads back equal to the list row, with a space wherever the field was left at its
  // default.
  EXPECT_EQ(after[0], row);
}

}  // namespace
}  // namespace transfers
