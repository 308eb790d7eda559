// The base writer on its own: template choice, new base names, bases made and completed (read
// back by the engine and by mdbtools), and writes that stop leaving nothing behind.
#include "sources/list_base.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>

#include "app/shared_state.h"
#include "jet/file/lock_file.h"
#include "platform/program_folder.h"
#include "sources/sources_support.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

using namespace sourcestest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Puts `rows` in the shared records as a list window leaves them: lastFieldIndex is the count
// of fields of the widest row.
void setList(const std::vector<QStringList>& rows) {
  // The shared records are reset first. After that, only the cells each row actually has are
  // written, so a row shorter than the widest one leaves its later cells as the reset left them.
  app::resetShared();
  app::SharedState& s = app::shared();
  int widest = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (int f = 0; f < rows[r].size(); ++f) s.dataGrid.at(static_cast<int>(r), f) = rows[r][f];
    // lastFieldIndex is the widest row's field count, not a zero-based index. For example, rows of
    // 2, 1 and 2 fields give 2, which NewBaseHoldsTheListWithABlankLastField asserts before
    // writing.
    widest = std::max(widest, static_cast<int>(rows[r].size()));
  }
  s.rowCount = static_cast<app::Count16>(rows.size());
  s.activeBase.lastFieldIndex = static_cast<app::Count16>(widest);
}

// The folder's entries, to see that a failed write left no file behind.
QStringList entries(const fs::path& dir) {
  // Hidden is included so that a dot-named temporary copy left beside the base would show up and
  // fail the ElementsAre checks. Sorting by name gives those checks a fixed order.
  return QDir(q(dir)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class ListBaseTest : public ::testing::Test {
 protected:
  // Each test starts from reset shared records. TearDown clears the program-folder setting, so a
  // test that pointed it at its own temporary folder does not make later tests look for templates
  // there.
  void SetUp() override { app::resetShared(); }
  void TearDown() override { platform::setProgramFolder({}); }
  // Each test gets its own temporary folder. Every base, target and planted link in these tests is
  // made inside it.
  testsupport::TempDir tmp_;
};

TEST_F(ListBaseTest, TemplateFollowsTheListsLastFieldIndex) {
  // Each pair is a lastFieldIndex and the template it must pick. The cases sit on both sides of
  // each step (9/10, 19/20, 39/40) and end at 50, the widest list any template takes.
  const std::pair<int, const char*> bounds[] = {{0, "base10.mdb"},  {9, "base10.mdb"},  {10, "base20.mdb"},
                                                {19, "base20.mdb"}, {20, "base40.mdb"}, {39, "base40.mdb"},
                                                {40, "base50.mdb"}, {50, "base50.mdb"}};
  for (const auto& [last, file] : bounds) {
    app::shared().activeBase.lastFieldIndex = static_cast<app::Count16>(last);
    // templateFileName is checked from the number alone. chooseTemplate is checked from the shared
    // lastFieldIndex set just above, joined to the program folder, so the two must agree for every
    // bound.
    EXPECT_EQ(sources::templateFileName(last), file) << last;
    EXPECT_EQ(sources::chooseTemplate(), QDir(platform::programFolder()).filePath(QString::fromUtf8(file))) << last;
  }
}

TEST_F(ListBaseTest, NewBaseNameReplacesOnlyTheFileNamesExtension) {
  // Only the last path component's extension is replaced. Dots in a folder name ("v1.2") and a
  // leading dot (".liste") are not taken as an extension, a trailing dot is swapped for ".mdb", an
  // existing ".mdb" is kept, and both '/' and '\' count as separators.
  const std::pair<const char*, const char*> names[] = {
      {"classe.txt", "classe.mdb"},
      {"élèves1", "élèves1.mdb"},
      {"liste.final.txt", "liste.final.mdb"},
      {"liste fichiers.mdb", "liste fichiers.mdb"},
      {"/home/école/CM1.csv", "/home/école/CM1.mdb"},
      {"/home/v1.2/liste", "/home/v1.2/liste.mdb"},
      {"c:\\v1.2\\liste", "c:\\v1.2\\liste.mdb"},
      {"/tmp/.liste", "/tmp/.liste.mdb"},
      {"liste.", "liste.mdb"},
  };
  for (const auto& [name, base] : names)
    EXPECT_EQ(sources::newBaseName(QString::fromUtf8(name)), QString::fromUtf8(base)) << name;
}

TEST_F(ListBaseTest, NewBaseHoldsTheListWithABlankLastField) {
  // The rows have 2, 1 and 2 fields, so lastFieldIndex is 2. Each record is then written with
  // three fields, indexes 0 to 2, the last one the blank " ".
  setList({{"Dupont", "Jean"}, {"Martin"}, {"Zoé", "Éloïse"}});
  ASSERT_EQ(app::shared().activeBase.lastFieldIndex, 2);
  const fs::path base = tmp_.path() / "classe.mdb";
  const sources::WriteOutcome out = sources::createListBase(q(base));
  ASSERT_TRUE(out.complete) << out.message.toStdString();
  EXPECT_EQ(app::shared().activeBase.tableName, "table1");
  // Martin's missing second field is written as " " too, just like the blank last field. So every
  // field up to lastFieldIndex holds a value, while the template's fields beyond it stay Null.
  const std::vector<QStringList> want = {{"Dupont", "Jean", " "}, {"Martin", " ", " "}, {"Zoé", "Éloïse", " "}};
  // The base is read back by the engine and by mdb-export. A file that only one of the two can
  // read fails here.
  EXPECT_EQ(firstFields(engineRows(base), 3), want);
  EXPECT_EQ(firstFields(mdbRows(base), 3), want);
  // Ten fields come from base10.mdb, the template chosen for lastFieldIndex 2.
  EXPECT_EQ(engineRows(base)[0].size(), 10);  // base10.mdb
  EXPECT_EQ(engineRows(base)[0][3], "");     // fields past the list stay Null
  // The writer also puts the blank back into the shared grid, not only into the base.
  EXPECT_EQ(app::shared().dataGrid.at(1, 1), " ");  // the empty cell keeps its blank
  // Only the new base is left in the folder, with no temporary copy beside it.
  EXPECT_THAT(entries(tmp_.path()), ElementsAre("classe.mdb"));
}

TEST_F(ListBaseTest, AnEmptyListGivesACopyOfTheTemplate) {
  // With no rows, lastFieldIndex is 0, so base10.mdb is chosen. With no records to add, the new
  // file must equal that template byte for byte.
  setList({});
  const fs::path base = tmp_.path() / "vide.mdb";
  ASSERT_TRUE(sources::createListBase(q(base)).complete);
  EXPECT_EQ(fileBytes(base), fileBytes(fs::path(platform::programFile("base10.mdb").toStdString())));
  EXPECT_THAT(mdbRows(base), IsEmpty());
}

TEST_F(ListBaseTest, FiftyFieldsFitTheLargestTemplateAndFiftyOneDoNot) {
  QStringList fifty;
  for (int f = 1; f <= 50; ++f) fifty << QStringLiteral("v%1").arg(f);
  setList({fifty});
  const fs::path base = tmp_.path() / "large.mdb";
  ASSERT_TRUE(sources::createListBase(q(base)).complete);
  // The rows read back have exactly these fifty fields. When the list fills base50.mdb, no blank
  // field is added after them.
  EXPECT_THAT(engineRows(base), ElementsAre(fifty));
  EXPECT_THAT(mdbRows(base), ElementsAre(fifty));

  // Fifty-one fields fit no template. The message gives the count and says the base was not
  // created, and no file may appear at the target.
  setList({fifty + QStringList{"v51"}});
  const fs::path wide = tmp_.path() / "trop.mdb";
  const sources::WriteOutcome out = sources::createListBase(q(wide));
  EXPECT_FALSE(out.complete);
  EXPECT_THAT(out.message.toStdString(), HasSubstr("51 champs"));
  EXPECT_THAT(out.message.toStdString(), HasSubstr("n'a pas été créée"));
  EXPECT_FALSE(fs::exists(wide));
}

TEST_F(ListBaseTest, CompletingAppendsAndSkipsValuesAFieldCannotTake) {
  // makeStrictBase gives champ1 a unique index, champ2 room for five characters and champ3 a Long
  // type, so each fault below has a field that triggers it.
  const fs::path base = makeStrictBase(tmp_.path() / "ecole.mdb");
  setList({{"Dupont", "CM1", "12", "a"}, {"Martin", "CE2", "douze", "b"}});
  app::shared().activeBase.tableName = "table1";
  // The write reports complete even though one value was skipped. A value a field cannot take does
  // not stop the write; it only leaves that field at its default.
  ASSERT_TRUE(sources::writeListRecords(q(base)).complete);
  // "douze" is no number: that field keeps its default (Null), the rest of the record is written.
  const std::vector<QStringList> want = {{"Dupont", "CM1", "12", "a"}, {"Martin", "CE2", "", "b"}};
  EXPECT_EQ(engineRows(base), want);
  EXPECT_EQ(mdbRows(base), want);
}

TEST_F(ListBaseTest, AnAccess2007BaseIsNotCompleted) {
  // The corpus file is copied so it stays untouched. The copy's bytes are compared after the
  // refused write.
  const fs::path base = tmp_.copy(testsupport::corpusFile("accdb/testV2007.accdb"));
  const std::string before = testsupport::fileBytes(base);
  setList({{"Dupont", "CM1"}});
  app::shared().activeBase.tableName = "Table1";
  const sources::WriteOutcome out = sources::writeListRecords(q(base));
  EXPECT_FALSE(out.complete);
  EXPECT_THAT(out.message.toStdString(), HasSubstr("c'est une base Access 2007 ou plus récente (ACCDB), et Quillon écrit seulement dans les bases Access 97 et 2000–2003 (erreur 3027)"));
  EXPECT_EQ(testsupport::fileBytes(base), before);
  // The refusal leaves the file's bytes as they were and creates nothing beside it.
  EXPECT_THAT(entries(tmp_.path()), ElementsAre(q(base.filename())));
}

TEST_F(ListBaseTest, AStoppedWriteLeavesTheBaseAsItWas) {
  // Each case starts from a strict base that already holds one record, "Ancien". So "as it was"
  // means the bytes of a base with data in it, not of an empty one.
  const struct {
    const char* what;
    std::vector<QStringList> list;
    const char* table;
    const char* target;   // in the temporary folder; "" for the folder itself (no base selected)
    const char* message;  // the whole message, or a part of it
  } cases[] = {
      {"duplicate in a unique index", {{"Dupont"}, {"Dupont"}}, "table1", "ecole.mdb",
       "la base cible n'est pas vide , écriture impossible. "},
      {"no base selected", {{"Dupont"}}, "table1", "", "Veuillez sélectionner la base à compléter. "},
      {"value too long", {{"Dupont", "CM1"}, {"Martin", "CM1-CM2"}}, "table1", "ecole.mdb",
       "s'est arrêtée car un texte est plus long que son champ ne le permet (erreur 3163) : aucune donnée n'a été "
       "ajoutée."},
      {"no such table", {{"Dupont"}}, "eleves", "ecole.mdb",
       "s'est arrêtée car la table attendue n'existe pas dans cette base (erreur 3078) : aucune donnée n'a été "
       "ajoutée."},
      {"no such base", {{"Dupont"}}, "table1", "absente.mdb",
       "s'est arrêtée car le fichier est introuvable (erreur 3024) : aucune donnée n'a été ajoutée."},
      {"data past the table's fields", {{"a", "b", "c", "d", "e"}}, "table1", "ecole.mdb",
       "n'a que 4 champs et la liste en compte 6 : aucune donnée n'a été ajoutée."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path base = tmp_.path() / "ecole.mdb";
    // The base is removed and rebuilt so each case starts fresh, not from whatever the previous
    // case left.
    fs::remove(base);
    makeStrictBase(base);
    setList({{"Ancien"}});
    app::shared().activeBase.tableName = "table1";
    // The seeding write must succeed, or the snapshot taken next would not be the base with
    // "Ancien" in it.
    ASSERT_TRUE(sources::writeListRecords(q(base)).complete);
    const std::string before = fileBytes(base);

    setList(c.list);
    app::shared().activeBase.tableName = QString::fromUtf8(c.table);
    // The target is built as a string, so an empty c.target gives the folder path with a trailing
    // '/', which stands for no base selected.
    const QString target = q(tmp_.path()) + u'/' + QString::fromUtf8(c.target);
    const sources::WriteOutcome out = sources::writeListRecords(target);
    EXPECT_FALSE(out.complete);
    EXPECT_THAT(out.message.toStdString(), HasSubstr(c.message));
    // Messages that end with "aucune donnée n'a été ajoutée" must also name the target path and
    // the table in « ». The two short messages carry neither.
    if (std::string(c.message).find("aucune") != std::string::npos) {
      EXPECT_THAT(out.message.toStdString(), HasSubstr(target.toStdString()));
      EXPECT_THAT(out.message.toStdString(), HasSubstr(std::string("« ") + c.table + " »"));
    }
    // The base's bytes are unchanged, and no other entry appeared (for example absente.mdb in the
    // "no such base" case).
    EXPECT_EQ(fileBytes(base), before);
    EXPECT_THAT(entries(tmp_.path()), ElementsAre("ecole.mdb"));
  }
}

TEST_F(ListBaseTest, TheBlankLastFieldNeedsNoFieldOfItsOwn) {
  const fs::path base = makeStrictBase(tmp_.path() / "ecole.mdb");
  // Four fields give lastFieldIndex 4, so the blank would need a fifth field. Unlike the
  // five-field case, where real data falls past the table, the write succeeds and mdb-export shows
  // only the four values.
  setList({{"Dupont", "CM1", "7", "x"}});  // four fields: lastFieldIndex 4, one past the table
  app::shared().activeBase.tableName = "table1";
  ASSERT_TRUE(sources::writeListRecords(q(base)).complete);
  EXPECT_THAT(mdbRows(base), ElementsAre(QStringList{"Dupont", "CM1", "7", "x"}));
}

TEST_F(ListBaseTest, ANewBaseThatFailsLeavesNothingAndKeepsTheFileThere) {
  // The target already holds unrelated bytes. Each of the three failures below must leave them as
  // they are.
  const fs::path target = writeFile(tmp_.path() / "classe.mdb", "la base de l'école");
  const fs::path programs = tmp_.path() / "programme";
  fs::create_directories(programs);
  // The program folder points at an empty folder, so base10.mdb cannot be found there.
  platform::setProgramFolder(q(programs));
  setList({{"Dupont"}, {"Dupont"}});

  // No template at all.
  sources::WriteOutcome out = sources::createListBase(q(target));
  EXPECT_FALSE(out.complete);
  EXPECT_THAT(out.message.toStdString(), HasSubstr("base10.mdb est introuvable"));

  // A template with a unique index and a list that repeats a name: the write stops at the
  // second record.
  makeStrictBase(programs / "base10.mdb");
  // The template now exists and is copied, but the repeated "Dupont" stops the write. The target
  // must still hold its old bytes.
  out = sources::createListBase(q(target));
  EXPECT_FALSE(out.complete);
  EXPECT_EQ(out.message, "la base cible n'est pas vide , écriture impossible. ");

  // A folder that does not exist: the template cannot be copied there.
  out = sources::createListBase(q(tmp_.path() / "absent" / "x.mdb"));
  EXPECT_FALSE(out.complete);
  EXPECT_THAT(out.message.toStdString(), HasSubstr("n'a pas pu être copiée"));

  EXPECT_EQ(fileBytes(target), "la base de l'école");
  // Only the old target and the program folder remain, with no temporary copy from any of the
  // three attempts.
  EXPECT_THAT(entries(tmp_.path()), ElementsAre("classe.mdb", "programme"));
}

// Finding 2 and 7: the temporary copy's name cannot be foreseen, a link at the target is
// refused, and a base another writer holds (its .ldb locked) is never replaced: 3045.
TEST_F(ListBaseTest, ANewBaseNeverGoesThroughALinkNorOverAHeldBase) {
  setList({{"Dupont"}});
  const fs::path outside = tmp_.path() / "ailleurs";
  const fs::path school = tmp_.path() / "ecole";
  fs::create_directories(outside);
  fs::create_directories(school);
  // The temporary name the writer once used, and the target itself, as planted links.
  fs::create_symlink(outside / "vol.mdb", school / ".classe.mdb.quillon-nouvelle.mdb");
  const sources::WriteOutcome made = sources::createListBase(q(school / "classe.mdb"));
  ASSERT_TRUE(made.complete) << made.message.toStdString();
  EXPECT_TRUE(fs::is_empty(outside));

  fs::create_symlink(outside / "vol.mdb", school / "lien.mdb");
  // This time the target itself is a link. It is refused with a message naming a symbolic link,
  // and nothing is written through it.
  const sources::WriteOutcome linked = sources::createListBase(q(school / "lien.mdb"));
  EXPECT_FALSE(linked.complete);
  EXPECT_THAT(linked.message.toStdString(), HasSubstr("lien symbolique"));
  EXPECT_TRUE(fs::is_empty(outside));

  const std::string before = fileBytes(school / "classe.mdb");
  setList({{"Martin"}});
  {
    // The lock is held as another writer would hold it, only inside this block. While it is held,
    // replacing the base must fail with kFileInUse and the message must carry 3045.
    const jet::BaseLock other((school / "classe.mdb").string(), "classe.mdb");
    const sources::WriteOutcome held = sources::createListBase(q(school / "classe.mdb"));
    EXPECT_FALSE(held.complete);
    EXPECT_EQ(held.error, jet::kFileInUse);
    EXPECT_THAT(held.message.toStdString(), HasSubstr("(erreur 3045)"));
  }
  // The held base keeps the bytes it had before the attempt.
  EXPECT_EQ(fileBytes(school / "classe.mdb"), before);
  // Nothing left beside it but the planted links, still links.
  EXPECT_THAT(entries(school), ElementsAre("classe.mdb"));
  // Both planted links are still links, not replaced by files.
  EXPECT_TRUE(fs::is_symlink(school / "lien.mdb"));
  EXPECT_TRUE(fs::is_symlink(school / ".classe.mdb.quillon-nouvelle.mdb"));
}

}  // namespace
