// What the per-pupil windows make on disk, called directly: labels, safe names, the items of
// the folders-and-files window, the copies, the 1000 mots group files and the class folder of
// J'écoute puis j'écris. Trees and bytes are compared whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QStringList>
#include <cerrno>
#include <filesystem>
#include <string>

#include "app/shared_state.h"
#include "jet/file/durable_file.h"
#include "platform/safe_write.h"
#include "pupils/class_folder.h"
#include "pupils/duplication.h"
#include "pupils/group_files.h"
#include "pupils/item_names.h"
#include "pupils/pupil_folders.h"
#include "pupils/pupil_labels.h"
#include "pupils/file_tree.h"
#include "jet/child_process_posix.h"
#include "support/scripted_services.h"  // PrintTo(QString)
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FileTree;
using testsupport::fileTree;
using testsupport::qpath;
using testsupport::TempDir;
using testsupport::writeFile;

// Every document the item makers create holds only a CR LF pair, so expected trees use this as the
// bytes of a new document.
const std::string kDoc = "\r\n";
// The value fileTree stores for a folder, so expected trees name folders the same way.
const std::string kDir = "<dir>";
// Told once for each folder that was already there, the group folder included.
const QString kExists = QStringLiteral("le dossier existe déjà");
// The name check accepts this label, but the file system refuses it, so any pupil carrying it must
// be skipped at the point of creation.
const QString kLongLabel = QString(300, QLatin1Char('x'));  // longer than any file name may be

// ---- labels -------------------------------------------------------------------------------

struct LabelCase {
  // Printed with a failing case to name it.
  const char* what;
  // Each index is set to -1 in fieldChosen; the list order does not set the label order, since the
  // case {1, 0} still puts DUPONT first.
  std::vector<int> chosen;
  // Copied into the active base; the chosen field at this index never shows in the label, and 0
  // gives an empty label even when field 0 is chosen.
  int lastFieldIndex;
  std::vector<const char*> cells;  // fields 0.. of row 0
  // Expected text. For {0, 1, 2} with cells DUPONT, "" and CM2, there is a blank before each of
  // the three values: " DUPONT" + " " + " CM2" gives " DUPONT  CM2".
  const char* label;
};

TEST(PupilLabels, BlankBeforeEachChosenValueAndNeverTheLastField) {
  const LabelCase cases[] = {
      {"Nom and Prénom", {0, 1}, 3, {"DUPONT", "Jean", "CM2", "x"}, " DUPONT Jean"},
      {"no field chosen", {}, 3, {"DUPONT", "Jean", "CM2", "x"}, ""},
      {"the field at lastFieldIndex", {0, 3}, 3, {"DUPONT", "Jean", "CM2", "x"}, " DUPONT"},
      {"an empty value keeps its blank", {0, 1, 2}, 3, {"DUPONT", "", "CM2", "x"}, " DUPONT  CM2"},
      {"a Null is one space", {1, 0}, 3, {"DUPONT", " ", "CM2", "x"}, " DUPONT  "},
      {"lastFieldIndex 0 gives nothing", {0}, 0, {"DUPONT"}, ""},
  };
  // Each case resets shared state first, so the chosen marks and cells of one case do not carry
  // into the next.
  for (const LabelCase& c : cases) {
    app::resetShared();
    app::SharedState& s = app::shared();
    s.activeBase.lastFieldIndex = static_cast<app::Count16>(c.lastFieldIndex);
    // Only row 0 is filled and read.
    s.rowCount = 1;
    for (int f : c.chosen) s.fieldChosen[f] = -1;
    for (size_t f = 0; f < c.cells.size(); ++f) s.dataGrid.at(0, static_cast<int>(f)) = QString::fromUtf8(c.cells[f]);
    EXPECT_EQ(pupils::gridLabel(s, 0), QString::fromUtf8(c.label)) << c.what;
  }
  // Resets once more, so later tests do not see the last case's grid.
  app::resetShared();
}

// ---- names --------------------------------------------------------------------------------

TEST(ItemNames, CharactersThatNameNoFileBecomeUnderscores) {
  // Path separators, characters Windows refuses in names, and control characters each become
  // exactly one underscore between " A" and "B".
  for (const char* bad : {"/", "\\", ":", "*", "?", "\"", "<", ">", "|", "\x01", "\t", "\n", "\x7f"}) {
    EXPECT_EQ(pupils::safeName(QStringLiteral(" A") + QString::fromLatin1(bad) + QStringLiteral("B")),
              QStringLiteral(" A_B"))
        << "character " << int(bad[0]);
  }
  // Blanks, hyphens, dots, accented letters and digits all pass through unchanged.
  EXPECT_EQ(pupils::safeName(QStringLiteral(" DUPONT Jean-Léa.2")), QStringLiteral(" DUPONT Jean-Léa.2"));
  // Only the slashes change: the dots stay, and the result is a single name with no separator left
  // in it.
  EXPECT_EQ(pupils::safeName(QStringLiteral("../../etc")), QStringLiteral(".._.._etc"));
  // A C1 control character is treated like the ASCII controls and also becomes an underscore.
  EXPECT_EQ(pupils::safeName(QString(QChar(0x85))), QStringLiteral("_"));  // C1 control
}

// usableName refuses empty or blank names and names made only of one or two dots, even after a
// leading blank; three dots and dots inside a name are accepted.
TEST(ItemNames, NamesThatNameNoItemAreRefused) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},  {" ", false},  {".", false},        {"..", false},    {" ..", false},
      {"...", true}, {" A", true}, {".._etc", true},    {"a..b", true},   {" DUPONT Jean", true},
  };
  for (const auto& [name, usable] : cases) EXPECT_EQ(pupils::usableName(QString::fromUtf8(name)), usable) << name;
}

// ---- folders and files per pupil ----------------------------------------------------------

struct FolderRun {
  // outcome is the value makePupilItems returns; told collects, in order, every text passed to the
  // tell callback.
  pupils::FolderOutcome outcome;
  QStringList told;
};

// Wraps makePupilItems so that a test gets both its outcome and every message that would have been
// shown to the user, with no dialog.
FolderRun makeItems(const fs::path& group, pupils::ItemMode mode, const QString& extension, const QStringList& labels) {
  FolderRun run;
  run.outcome = pupils::makePupilItems({qpath(group), mode, extension, labels},
                                       [&run](const QString& text) { run.told << text; });
  return run;
}

// Each mode runs in a fresh temporary folder where the group folder does not exist yet, so the
// call has to create it itself.
TEST(PupilFolders, EachModeMakesItsItemsInTheGroupFolder) {
  const QStringList names = {QStringLiteral(" DUPONT Jean"), QStringLiteral(" MARTIN Léa")};
  struct Case {
    const char* what;
    pupils::ItemMode mode;
    QString extension;
    QStringList labels;
    // Paths relative to the group folder; the loop adds "Groupe N° 1/" in front of each before
    // comparing.
    FileTree made;
  } cases[] = {
      {"folders", pupils::ItemMode::Folder, QStringLiteral(".txt"), names,
       {{" DUPONT Jean", kDir}, {" MARTIN Léa", kDir}}},
      {"documents", pupils::ItemMode::Document, QStringLiteral(".doc"), names,
       {{" DUPONT Jean.doc", kDoc}, {" MARTIN Léa.doc", kDoc}}},
      {"documents in folders", pupils::ItemMode::DocumentInFolder, QStringLiteral(".abw"), names,
       {{" DUPONT Jean", kDir}, {" DUPONT Jean/ DUPONT Jean.abw", kDoc},
        {" MARTIN Léa", kDir}, {" MARTIN Léa/ MARTIN Léa.abw", kDoc}}},
      {"no mode", pupils::ItemMode::None, QString(), names, {}},
      {"nobody ticked", pupils::ItemMode::Folder, QString(), {}, {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const FolderRun run = makeItems(dir.path() / "Groupe N° 1", c.mode, c.extension, c.labels);
    FileTree expected;
    expected["Groupe N° 1"] = kDir;
    for (const auto& [name, bytes] : c.made) expected["Groupe N° 1/" + name] = bytes;
    EXPECT_EQ(fileTree(dir.path()), expected) << c.what;
    // Nothing existed beforehand, so no "already exists" message is expected.
    EXPECT_TRUE(run.told.isEmpty()) << c.what;
    EXPECT_FALSE(run.outcome.stopped) << c.what;
    EXPECT_EQ(pupils::finalMessage(run.outcome), QStringLiteral("Création réussie")) << c.what;
  }
}

TEST(PupilFolders, ExistingFoldersAreToldAndTheCreationGoesOn) {
  TempDir dir;
  const fs::path group = dir.path() / "G";
  // create_directories also creates G, so both G and " B" are there before the run, and each
  // produces one kExists.
  fs::create_directories(group / " B");
  writeFile(group / " B" / " B.txt", "travail");
  const FolderRun run = makeItems(group, pupils::ItemMode::DocumentInFolder, QStringLiteral(".txt"),
                                  {QStringLiteral(" A"), QStringLiteral(" B"), QStringLiteral(" A")});
  // The group folder, the existing pupil folder with its document (untouched).
  EXPECT_EQ(run.told, QStringList({kExists, kExists}));
  // The existing " B" folder gets no new document: its " B.txt" keeps its bytes, while " A" gets a
  // new folder with a CR LF document.
  EXPECT_EQ(fileTree(dir.path()), (FileTree{{"G", kDir}, {"G/ A", kDir}, {"G/ A/ A.txt", kDoc},
                                            {"G/ B", kDir}, {"G/ B/ B.txt", "travail"}}));
  // Finding 4: the second " A" is a name collision, not a folder that was there.
  EXPECT_EQ(pupils::finalMessage(run.outcome),
            pupils::skippedMessage({pupils::skippedLine(QStringLiteral(" A"),
                                                        QStringLiteral("un élève coché avant lui porte le même nom"))}));
}

TEST(PupilFolders, ExistingDocumentsAreKeptAndCounted) {
  TempDir dir;
  const fs::path group = dir.path() / "G";
  fs::create_directories(group);
  writeFile(group / " A.doc", "rédaction de A");
  // An empty existing document also counts as kept: its zero bytes are not replaced by CR LF.
  writeFile(group / " B.doc", "");
  const FolderRun run = makeItems(group, pupils::ItemMode::Document, QStringLiteral(".doc"),
                                  {QStringLiteral(" A"), QStringLiteral(" B"), QStringLiteral(" C"), QStringLiteral(" C")});
  EXPECT_EQ(fileTree(dir.path()),
            (FileTree{{"G", kDir}, {"G/ A.doc", "rédaction de A"}, {"G/ B.doc", ""}, {"G/ C.doc", kDoc}}));
  // Only the group folder is told; existing documents are counted in keptDocuments, not told one
  // by one.
  EXPECT_EQ(run.told, QStringList({kExists}));
  // A and B are the two kept documents; the second " C" is listed as skipped, not counted.
  EXPECT_EQ(run.outcome.keptDocuments, 2);  // " C" twice is one document made and a collision
  EXPECT_EQ(pupils::finalMessage(run.outcome),
            QStringLiteral("Création terminée, sauf pour 1 élève, pour qui rien n'a été créé :\n"
                           "« C » : un élève coché avant lui porte le même nom\n"
                           "2 documents existaient déjà : ils ont été gardés tels quels."));
  // An outcome that did not stop, has one kept document and no skipped pupil gives the success
  // heading followed by the singular line.
  EXPECT_EQ(pupils::finalMessage({false, 1, {}}),
            QStringLiteral("Création réussie\n1 document existait déjà : il a été gardé tel quel."));
}

// Each label either becomes a safe name inside G or is refused with a message; no path element
// escapes G.
TEST(PupilFolders, LabelsNeverLeaveTheGroupFolder) {
  TempDir dir;
  const fs::path group = dir.path() / "G";
  const FolderRun run = makeItems(group, pupils::ItemMode::Folder, QString(),
                                  {QStringLiteral("../dehors"), QStringLiteral("a/b"), QStringLiteral(".."),
                                   QStringLiteral(""), QStringLiteral(" C:D"), QStringLiteral("\t")});
  // "../dehors" becomes ".._dehors", "a/b" becomes "a_b", " C:D" becomes " C_D" and the tab
  // becomes "_"; ".." and the empty label create nothing.
  EXPECT_EQ(fileTree(dir.path()),
            (FileTree{{"G", kDir}, {"G/.._dehors", kDir}, {"G/a_b", kDir}, {"G/ C_D", kDir}, {"G/_", kDir}}));
  // Refused and empty labels are reported through the callback, not in the skipped list.
  EXPECT_EQ(run.told,
            QStringList({QStringLiteral("Le nom de l'élève « .. » ne peut pas servir de nom de dossier ou de "
                                        "fichier : rien n'est créé pour lui."),
                         QStringLiteral("Un élève coché n'a pas de nom : rien n'est créé pour lui.")}));
  EXPECT_FALSE(run.outcome.stopped);
}

// Finding 3: a name the file system refuses is that pupil's alone; nothing half-made stays.
TEST(PupilFolders, APupilWhoseItemCannotBeMadeIsSkippedWithItsReason) {
  // Built once from the long label, to compare with the skipped line of each of the three modes.
  const QString tooLong = pupils::skippedLine(kLongLabel, QStringLiteral("le nom est trop long pour le système de fichiers"));
  for (const auto mode : {pupils::ItemMode::Folder, pupils::ItemMode::Document, pupils::ItemMode::DocumentInFolder}) {
    TempDir dir;
    const fs::path group = dir.path() / "G";
    // Pupils on both sides of the failing label show that the run goes on after a failure at the
    // file system.
    const FolderRun run = makeItems(group, mode, QStringLiteral(".txt"), {QStringLiteral(" A"), kLongLabel, QStringLiteral(" B")});
    EXPECT_FALSE(run.outcome.stopped);
    EXPECT_TRUE(run.told.isEmpty());
    EXPECT_EQ(run.outcome.skipped, QStringList({tooLong}));
    FileTree expected{{"G", kDir}};
    for (const char* name : {" A", " B"}) {
      const std::string n(name);
      // Document mode makes files directly in G; the other two modes make a folder per pupil, and
      // DocumentInFolder also puts the document inside it.
      if (mode == pupils::ItemMode::Document) expected["G/" + n + ".txt"] = kDoc;
      if (mode != pupils::ItemMode::Document) expected["G/" + n] = kDir;
      if (mode == pupils::ItemMode::DocumentInFolder) expected["G/" + n + "/" + n + ".txt"] = kDoc;
    }
    EXPECT_EQ(fileTree(dir.path()), expected);
    // The end says who was skipped and why, not "Création réussie".
    EXPECT_EQ(pupils::finalMessage(run.outcome),
              QStringLiteral("Création terminée, sauf pour 1 élève, pour qui rien n'a été créé :\n") + tooLong);
    // skippedLine quotes the label between guillemets and cuts it, so a 300-character label still
    // gives a line shorter than 140 characters.
    EXPECT_THAT(tooLong.toStdString(), testing::StartsWith("« xxxxxxxx"));
    EXPECT_LT(tooLong.size(), 140);  // the label is quoted short
  }

  // The group folder itself, in a folder that is not there: nothing can follow.
  TempDir dir;
  // The parent of G is missing, so creating the group folder fails: the run stops before any
  // pupil, and the only message is the stopped message naming G.
  const FolderRun none = makeItems(dir.path() / "absent" / "G", pupils::ItemMode::Folder, QString(), {QStringLiteral(" A")});
  EXPECT_TRUE(none.outcome.stopped);
  EXPECT_EQ(none.told, QStringList({pupils::stoppedMessage(qpath(dir.path() / "absent" / "G"),
                                                           QStringLiteral("le dossier est introuvable"))}));
}

// Finding 6: a file where a pupil folder should go, or a link planted there, is that pupil's
// reason; nothing is made through the link.
TEST(PupilFolders, AFileOrALinkInThePlaceOfAPupilFolderIsToldAsSuch) {
  TempDir dir;
  const fs::path group = dir.path() / "G";
  fs::create_directories(group);
  fs::create_directories(dir.path() / "dehors");
  // A regular file takes " A"'s place, and a symbolic link to an outside folder takes " B"'s
  // place.
  writeFile(group / " A", "un fichier");
  fs::create_symlink(dir.path() / "dehors", group / " B");
  const FolderRun run = makeItems(group, pupils::ItemMode::DocumentInFolder, QStringLiteral(".txt"),
                                  {QStringLiteral(" A"), QStringLiteral(" B"), QStringLiteral(" C")});
  // G was created beforehand, so it is the one folder told as existing; the file and the link are
  // reasons for skipping, not existing folders.
  EXPECT_EQ(run.told, QStringList({QStringLiteral("le dossier existe déjà")}));  // the group folder
  ASSERT_EQ(run.outcome.skipped.size(), 2);
  EXPECT_EQ(run.outcome.skipped[0],
            pupils::skippedLine(QStringLiteral(" A"), QStringLiteral("un fichier ou un dossier du même nom est déjà à cette place")));
  EXPECT_THAT(run.outcome.skipped[1].toStdString(), testing::HasSubstr("lien symbolique"));
  // dehors staying empty shows that nothing was created through the link, while " C" still gets
  // its complete folder.
  EXPECT_TRUE(fs::is_empty(dir.path() / "dehors"));
  EXPECT_EQ(fileTree(group / " C"), (FileTree{{" C.txt", kDoc}}));
  EXPECT_THAT(pupils::finalMessage(run.outcome).toStdString(), testing::StartsWith("Création terminée, sauf pour 2 élèves"));
}

// Finding 7: labels that give one name are reported, not merged; NFC and NFD are one name.
TEST(PupilFolders, LabelsOfOneNameAreReportedAndSpellingsOfOneNameMeet) {
  TempDir dir;
  // "Zoe" followed by a combining acute accent, which is the decomposed spelling of " Zoé".
  const QString nfd = QStringLiteral(" Zoe") + QChar(0x0301);
  const FolderRun run = makeItems(dir.path() / "G", pupils::ItemMode::Folder, QString(),
                                  {QStringLiteral("DUPONT/Jean"), QStringLiteral("DUPONT:Jean"), QStringLiteral("DUPONT_Jean"),
                                   QStringLiteral(" Zoé"), nfd});
  // Only the first label of each clashing group gets a folder: the three DUPONT spellings all
  // become "DUPONT_Jean", and both spellings of Zoé give one name.
  EXPECT_EQ(fileTree(dir.path()), (FileTree{{"G", kDir}, {"G/DUPONT_Jean", kDir}, {"G/ Zoé", kDir}}));
  // The reason names the earlier pupil by its original label, not by its safe name.
  const QString first = pupils::sameNameReason(QStringLiteral("DUPONT/Jean"), QStringLiteral("DUPONT:Jean"));
  EXPECT_EQ(run.outcome.skipped,
            QStringList({pupils::skippedLine(QStringLiteral("DUPONT:Jean"), first),
                         pupils::skippedLine(QStringLiteral("DUPONT_Jean"), first),
                         pupils::skippedLine(nfd, pupils::sameNameReason(QStringLiteral(" Zoé"), nfd))}));
  EXPECT_EQ(first, QStringLiteral("son nom de fichier est déjà celui de l'élève « DUPONT/Jean »"));
}

// Finding 6: the group or class name the user types follows the same rule as the labels.
TEST(ItemNames, TypedFolderNamesAreMadeSafe) {
  QStringList told;
  // The callback collects every message, so a test can check that a valid name produces none.
  const pupils::Tell tell = [&told](const QString& t) { told << t; };
  EXPECT_EQ(pupils::typedFolderName(QStringLiteral("CE1/CE2"), tell), QStringLiteral("CE1_CE2"));
  EXPECT_EQ(pupils::typedFolderName(QStringLiteral("Groupe N° 1"), tell), QStringLiteral("Groupe N° 1"));
  EXPECT_TRUE(told.isEmpty());
  // A name that cannot be used gives an empty string and one message saying that nothing was
  // created.
  EXPECT_EQ(pupils::typedFolderName(QStringLiteral(".."), tell), QString());
  EXPECT_EQ(told, QStringList({QStringLiteral("Le nom « .. » ne peut pas servir de nom de dossier : rien n'a été créé.")}));
}

// Issue 23 finding 4, issue 24: names Windows refuses or changes are made safe on both
// systems, so that a list gives the same folders there; blanks and dots at the end go.
TEST(ItemNames, WindowsDeviceNamesAndTrailingBlanksAndDotsAreMadeSafe) {
  // Windows device names, with or without an extension, get an underscore after the device part,
  // for example "NUL.tar.gz" becomes "NUL_.tar.gz"; "COM0", "CONSOLE" and " CON" are not device
  // names; trailing blanks and dots are removed.
  const std::pair<const char*, const char*> cases[] = {
      {"CON", "CON_"},          {"con.txt", "con_.txt"},     {"LPT1.doc", "LPT1_.doc"},  {"COM9", "COM9_"},
      {"AUX ", "AUX_"},         {"NUL.tar.gz", "NUL_.tar.gz"}, {"prn .txt", "prn_ .txt"}, {"LPT\u00b9", "LPT\u00b9_"},
      {"conin$", "conin$_"},    {"COM0", "COM0"},            {"CONSOLE", "CONSOLE"},     {" CON", " CON"},
      {"DUPONT.", "DUPONT"},    {"DUPONT . .", "DUPONT"},    {"Jean  ", "Jean"},         {"a.b", "a.b"},
      {"...", ""},              {"C<O>N", "C_O_N"},
  };
  for (const auto& [name, safe] : cases)
    EXPECT_EQ(pupils::safeName(QString::fromUtf8(name)), QString::fromUtf8(safe)) << name;
  // "DUPONT " and "DUPONT." would be a second folder here and the same one on Windows.
  TempDir dir;
  // "DUPONT ", "DUPONT." and "DUPONT" all become "DUPONT", so the second and third are skipped as
  // clashes, which gives the two skipped entries; "CON" becomes "CON_".
  const FolderRun run = makeItems(dir.path() / "G", pupils::ItemMode::Folder, QString(),
                                  {QStringLiteral("DUPONT"), QStringLiteral("DUPONT "), QStringLiteral("DUPONT."),
                                   QStringLiteral("CON")});
  EXPECT_EQ(fileTree(dir.path()), (FileTree{{"G", kDir}, {"G/DUPONT", kDir}, {"G/CON_", kDir}}));
  EXPECT_EQ(run.outcome.skipped.size(), 2);
}

// Issue 23 finding 4: a name typed too long is cut in the message like every value.
TEST(ItemNames, AHugeTypedNameIsCutInTheMessage) {
  TempDir dir;
  // One million characters as the group folder name, so creating it fails and the message has to
  // quote that name.
  const QString huge(1'000'000, QLatin1Char('G'));
  const FolderRun run = makeItems(dir.path() / huge.toStdString(), pupils::ItemMode::Folder, QString(), {QStringLiteral(" A")});
  ASSERT_EQ(run.told.size(), 1);
  // The quoted name is cut to 60 characters followed by an ellipsis, which keeps the whole message
  // under 300 characters.
  EXPECT_LT(run.told[0].size(), 300);
  EXPECT_THAT(run.told[0].toStdString(), testing::HasSubstr(QString(60, QLatin1Char('G')).toStdString() + "…"));
}

// Issue 23 finding 2: killed while making a pupil's document, the next run makes it; before,
// her folder held only the hidden temporary file, and the next run said "le dossier existe
// déjà", then "Création réussie", with no document.
TEST(PupilFolders, AnInterruptedDocumentIsMadeByTheNextRun) {
  TempDir dir;
  const fs::path group = dir.path() / "G";
  const QStringList labels = {QStringLiteral(" DUPONT Jean"), QStringLiteral(" MARTIN Léa")};
  // Steps: the write, sync, rename and folder sync of DUPONT's document, the write of
  // MARTIN's; the death comes before its sync, its temporary file all there is.
  const int exit = safetytest::exitOfDeathAtStep(6, [&](jet::FaultPlan& plan) {
    platform::setWriteFaults(&plan);
    makeItems(group, pupils::ItemMode::DocumentInFolder, QStringLiteral(".txt"), labels);
  });
  ASSERT_EQ(exit, 9);
  // After the kill, MARTIN's folder exists but her document does not.
  ASSERT_TRUE(fs::exists(group / " MARTIN Léa"));
  ASSERT_FALSE(fs::exists(group / " MARTIN Léa" / " MARTIN Léa.txt"));
  const FolderRun run = makeItems(group, pupils::ItemMode::DocumentInFolder, QStringLiteral(".txt"), labels);
  EXPECT_EQ(run.told, QStringList({kExists, kExists}));  // the group folder, DUPONT's document
  // The second run reports success, because MARTIN's document is now made even though her folder
  // was already there.
  EXPECT_EQ(pupils::finalMessage(run.outcome), QStringLiteral("Création réussie"));
  EXPECT_EQ(fileTree(dir.path()), (FileTree{{"G", kDir}, {"G/ DUPONT Jean", kDir}, {"G/ DUPONT Jean/ DUPONT Jean.txt", kDoc},
                                            {"G/ MARTIN Léa", kDir}, {"G/ MARTIN Léa/ MARTIN Léa.txt", kDoc}}));
}

// Issue 23 finding 4: a run in which every pupil failed leaves no empty folder of its own.
TEST(PupilFolders, ARunInWhichEveryPupilFailedLeavesNoEmptyFolder) {
  // Both labels fail at the file system, so the temporary folder must end up empty: the group
  // folder this run created is removed again.
  for (const auto mode : {pupils::ItemMode::Folder, pupils::ItemMode::Document, pupils::ItemMode::DocumentInFolder}) {
    TempDir dir;
    const FolderRun run = makeItems(dir.path() / "G", mode, QStringLiteral(".txt"), {kLongLabel, kLongLabel + u'y'});
    EXPECT_EQ(run.outcome.skipped.size(), 2);
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
  TempDir dir;
  // A group folder that was already there before the run is kept even when no pupil succeeds.
  fs::create_directories(dir.path() / "G");  // there before: it stays
  makeItems(dir.path() / "G", pupils::ItemMode::Folder, QString(), {kLongLabel});
  EXPECT_TRUE(fs::is_directory(dir.path() / "G"));
  // makeClassFolder follows the same rule: a class folder it created for pupils who all failed is
  // not left behind.
  const auto result = pupils::makeClassFolder(qpath(dir.path() / "C"), {kLongLabel}, [](const QString&) {});
  EXPECT_EQ(result.skipped.size(), 1);
  EXPECT_FALSE(fs::exists(dir.path() / "C"));
}

// ---- copies -------------------------------------------------------------------------------

TEST(Duplication, ExtensionFromTheLastDotOfTheName) {
  // splitFileName cuts at the last dot only: "archive.tar.gz" keeps ".tar" in the stem; a name
  // with no dot, or whose only dot is the first character, has an empty extension.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"fiche.doc", "fiche", ".doc"},      {"fiche.docx", "fiche", ".docx"},
      {"a.b", "a", ".b"},                  {"lisezmoi", "lisezmoi", ""},
      {"archive.tar.gz", "archive.tar", ".gz"}, {".profil", ".profil", ""},
      {"x", "x", ""},
  };
  for (const auto& [name, stem, extension] : cases) {
    const pupils::NameParts parts = pupils::splitFileName(QString::fromUtf8(name));
    EXPECT_EQ(parts.stem, QString::fromUtf8(stem)) << name;
    EXPECT_EQ(parts.extension, QString::fromUtf8(extension)) << name;
  }
}

// A source ".docx" under src and an empty dest folder, both created in a fresh temporary folder
// for each test.
struct CopyFixture {
  TempDir dir;
  fs::path source = dir.path() / "src" / "fiche.docx";
  fs::path destination = dir.path() / "dest";
  // The explicit length of 8 keeps the bytes after the zero byte; mixing a zero byte, a CR LF pair
  // and a non-ASCII byte makes any copy that stops at zero or changes line ends fail the
  // comparison.
  std::string bytes = std::string("PK\x03\x04\0\r\n\xe9", 8);
  CopyFixture() {
    fs::create_directories(source.parent_path());
    fs::create_directories(destination);
    writeFile(source, bytes);
  }
  // A copy is named prefix, underscore, safe label, then the source extension: " MARTIN/Léa" gives
  // "fiche_ MARTIN_Léa.docx".
  pupils::DuplicationPlan plan(const QStringList& labels, const QString& prefix = QStringLiteral("fiche")) const {
    return pupils::planCopies(qpath(source), qpath(destination), prefix, labels);
  }
};

TEST(Duplication, OneByteIdenticalCopyPerPupil) {
  CopyFixture f;
  const auto plan = f.plan({QStringLiteral(" DUPONT Jean"), QStringLiteral(" MARTIN/Léa"), QStringLiteral(" DUPONT Jean")});
  // existing counts the files already at the planned names; a fresh destination has none.
  EXPECT_EQ(plan.existing, 0);
  const auto outcome = pupils::copyForPupils(plan, false);
  EXPECT_TRUE(outcome.error.isEmpty());
  // Two pupils of one label: one file, two lines.
  EXPECT_EQ(outcome.made, QStringList({QStringLiteral("fiche_ DUPONT Jean"), QStringLiteral("fiche_ MARTIN_Léa"),
                                       QStringLiteral("fiche_ DUPONT Jean")}));
  EXPECT_EQ(fileTree(f.destination),
            (FileTree{{"fiche_ DUPONT Jean.docx", f.bytes}, {"fiche_ MARTIN_Léa.docx", f.bytes}}));
}

TEST(Duplication, FilesAlreadyThereAreReplacedOnlyWhenAllowed) {
  for (const bool replace : {false, true}) {
    CopyFixture f;
    writeFile(f.destination / "p_ A.docx", "travail de A");
    const auto plan = f.plan({QStringLiteral(" A"), QStringLiteral(" B"), QStringLiteral(" A")}, QStringLiteral("p"));
    // " A" appears twice but maps to one file, so existing is 1, not 2.
    EXPECT_EQ(plan.existing, 1);
    const auto outcome = pupils::copyForPupils(plan, replace);
    EXPECT_TRUE(outcome.error.isEmpty());
    if (replace) {
      EXPECT_EQ(outcome.made, QStringList({QStringLiteral("p_ A"), QStringLiteral("p_ B"), QStringLiteral("p_ A")}));
      EXPECT_EQ(fileTree(f.destination), (FileTree{{"p_ A.docx", f.bytes}, {"p_ B.docx", f.bytes}}));
    } else {
      // Without permission to replace, both " A" entries are left out of made and A's work is
      // kept.
      EXPECT_EQ(outcome.made, QStringList({QStringLiteral("p_ B")}));
      EXPECT_EQ(fileTree(f.destination), (FileTree{{"p_ A.docx", "travail de A"}, {"p_ B.docx", f.bytes}}));
    }
  }
  // The question uses singular or plural wording depending on the count it is given.
  EXPECT_EQ(pupils::replaceQuestion(1),
            QStringLiteral("1 fichier du même nom existe déjà dans le dossier de destination.\nVoulez-vous le remplacer ?"));
  EXPECT_EQ(pupils::replaceQuestion(3), QStringLiteral("3 fichiers du même nom existent déjà dans le dossier de "
                                                       "destination.\nVoulez-vous les remplacer ?"));
}

TEST(Duplication, UnreadableSourceOrUnwritableCopyStopsAndListsOnlyWhatWasMade) {
  CopyFixture f;
  const auto missing = pupils::planCopies(qpath(f.dir.path() / "absent.doc"), qpath(f.destination), QStringLiteral("p"),
                                          {QStringLiteral(" A")});
  // A source that cannot be read stops before any copy: made is empty, the error names the source,
  // and the destination stays empty.
  const auto none = pupils::copyForPupils(missing, true);
  EXPECT_TRUE(none.made.isEmpty());
  EXPECT_EQ(none.error, QStringLiteral("Le fichier « %1 » ne peut pas être lu : aucune copie n'est faite.")
                            .arg(qpath(f.dir.path() / "absent.doc")));
  EXPECT_TRUE(fileTree(f.destination).empty());

  // Finding 3: a copy's name too long skips that pupil alone.
  const auto outcome = pupils::copyForPupils(f.plan({QStringLiteral(" A"), kLongLabel, QStringLiteral(" B")}), true);
  EXPECT_EQ(outcome.made, QStringList({QStringLiteral("fiche_ A"), QStringLiteral("fiche_ B")}));
  // The error starts with the number of copies made, then lists each skipped pupil with the
  // reason.
  EXPECT_EQ(outcome.error, QStringLiteral("2 copie(s) faite(s). Aucune copie n'a été faite pour ces élèves (un fichier qui "
                                          "était là est resté tel quel) :\n") +
                               pupils::skippedLine(kLongLabel, QStringLiteral("le nom est trop long pour le système de fichiers")));
  EXPECT_EQ(fileTree(f.destination), (FileTree{{"fiche_ A.docx", f.bytes}, {"fiche_ B.docx", f.bytes}}));
}

// Finding 1: a full disk at any copy leaves that pupil's old file whole and says so.
TEST(Duplication, AFullDiskSkipsThePupilAndKeepsItsOldFile) {
  for (const bool atSync : {false, true}) {
    CopyFixture f;
    writeFile(f.destination / "fiche_ B.docx", "travail de B");
    const auto plan = f.plan({QStringLiteral(" A"), QStringLiteral(" B"), QStringLiteral(" C")});
    jet::FaultPlan faults;
    (atSync ? faults.failSync : faults.failWrite) = atSync ? 3 : 2;  // the second copy (a sync per file and folder)
    // ENOSPC is the error reported as "le disque est plein".
    faults.error = ENOSPC;
    platform::setWriteFaults(&faults);
    const auto outcome = pupils::copyForPupils(plan, true);
    // Cleared right away, so the next iteration and later tests write with no fault.
    platform::setWriteFaults(nullptr);
    EXPECT_EQ(outcome.made, QStringList({QStringLiteral("fiche_ A"), QStringLiteral("fiche_ C")}));
    EXPECT_THAT(outcome.error.toStdString(), testing::HasSubstr("« B » : le disque est plein"));
    // B's old file keeps its bytes, and C is still copied after B's failure.
    EXPECT_EQ(fileTree(f.destination), (FileTree{{"fiche_ A.docx", f.bytes}, {"fiche_ B.docx", "travail de B"},
                                                 {"fiche_ C.docx", f.bytes}}));
  }
}

// Finding 2: a link planted at a copy's name is never written through, even when replacing.
TEST(Duplication, ALinkAtACopysNameIsRefused) {
  CopyFixture f;
  const fs::path outside = f.dir.path() / "dehors";
  fs::create_directories(outside);
  writeFile(outside / "cible.odt", "hors du dossier");
  // One link points to a missing file and one to an existing file; both are refused and neither
  // adds to existing.
  fs::create_symlink(outside / "absent.docx", f.destination / "fiche_ A.docx");
  fs::create_symlink(outside / "cible.odt", f.destination / "fiche_ B.docx");
  const auto plan = f.plan({QStringLiteral(" A"), QStringLiteral(" B"), QStringLiteral(" C")});
  EXPECT_EQ(plan.existing, 0);  // a link asks no question: it is refused
  const auto outcome = pupils::copyForPupils(plan, true);
  EXPECT_EQ(outcome.made, QStringList({QStringLiteral("fiche_ C")}));
  EXPECT_THAT(outcome.error.toStdString(), testing::HasSubstr("« A » : un lien symbolique porte ce nom"));
  EXPECT_THAT(outcome.error.toStdString(), testing::HasSubstr("« B » : un lien symbolique porte ce nom"));
  // The link target outside the destination keeps its bytes, and the link at A's name is still a
  // link and not a file.
  EXPECT_EQ(fileTree(outside), (FileTree{{"cible.odt", "hors du dossier"}}));
  EXPECT_TRUE(fs::is_symlink(f.destination / "fiche_ A.docx"));
}

// Issue 24 §5: a message lists at most 20 pupils, "… et N autres", every one in its details.
TEST(PupilFolders, AMessageListsTwentyPupilsAndTheDetailsEveryOne) {
  TempDir dir;
  QStringList labels;
  // 180 long labels that differ only by a number, so every one fails at the file system and none
  // clashes with another.
  for (int i = 0; i < 180; ++i) labels << kLongLabel + QString::number(i);
  const FolderRun run = makeItems(dir.path() / "G", pupils::ItemMode::Folder, QString(), labels);
  const QString text = pupils::finalMessage(run.outcome);
  // The heading, 20 pupil lines and "… et 160 autres" are 22 lines joined by 21 line breaks; 180
  // minus the 20 listed leaves 160.
  EXPECT_EQ(text.count(u'\n'), 21);  // the heading, 20 pupils, the rest counted
  EXPECT_TRUE(text.endsWith(QStringLiteral("\n… et 160 autres"))) << text.right(40).toStdString();
  // The details give one line per skipped pupil, all 180.
  EXPECT_EQ(pupils::finalDetails(run.outcome).split(u'\n').size(), 180);
  // With a single skipped pupil the message holds everything, and the details are empty.
  EXPECT_TRUE(pupils::finalDetails({false, 0, {QStringLiteral("un")}}).isEmpty());

  CopyFixture f;
  // Copying with the same labels caps its error message and fills its details in the same way.
  const auto outcome = pupils::copyForPupils(f.plan(labels), true);
  EXPECT_EQ(outcome.error.count(u'\n'), 21);
  EXPECT_TRUE(outcome.error.endsWith(QStringLiteral("… et 160 autres")));
  EXPECT_EQ(outcome.details.split(u'\n').size(), 180);
}

// Issue 23 finding 4: a read-only copy is not replaced, even after "Oui"; before, it was.
TEST(Duplication, AReadOnlyFileIsNotReplaced) {
  CopyFixture f;
  writeFile(f.destination / "fiche_ A.docx", "travail de A");
  // Without a write bit the file must stay as it was, even though replacing is allowed.
  fs::permissions(f.destination / "fiche_ A.docx", fs::perms::owner_read | fs::perms::group_read);
  const auto outcome = pupils::copyForPupils(f.plan({QStringLiteral(" A"), QStringLiteral(" B")}), true);
  EXPECT_EQ(outcome.made, QStringList({QStringLiteral("fiche_ B")}));
  EXPECT_THAT(outcome.error.toStdString(),
              testing::HasSubstr("« A » : le fichier est en lecture seule : Quillon ne l'a pas remplacé"));
  EXPECT_EQ(fileTree(f.destination), (FileTree{{"fiche_ A.docx", "travail de A"}, {"fiche_ B.docx", f.bytes}}));
}

// ---- 1000 mots ----------------------------------------------------------------------------

TEST(GroupFiles, StemFollowsTheHighestGroupNumber) {
  // The next stem is the highest group number plus one, padded to two digits: "GROUPE5.dat" gives
  // "GROUPE06", and either extension alone, in any case, counts as a group.
  const std::pair<QStringList, const char*> cases[] = {
      {{"GROUPE01.dat", "GROUPE01.PAR", "GROUPE02.dat", "GROUPE02.PAR"}, "GROUPE03"},
      {{}, "GROUPE01"},
      {{"GROUPE09.dat", "GROUPE09.par"}, "GROUPE10"},
      {{"GROUPE5.dat"}, "GROUPE06"},
      {{"groupe07.par"}, "GROUPE08"},
      // Files that are not groups, sorting after them, change nothing.
      {{"GROUPE02.PAR", "notes.txt"}, "GROUPE03"},
      {{"GROUPE03.txt", "GROUPE04.dat.bak", "GROUPE.dat", "GROUPEX1.dat", "GROUPE05"}, "GROUPE01"},
      // By number, not by name: GROUPE100 sorts before GROUPE99.
      {{"GROUPE100.dat", "GROUPE100.par", "GROUPE99.dat", "GROUPE99.par"}, "GROUPE101"},
      {{"GROUPE12.dat", "GROUPE03.par"}, "GROUPE13"},
  };
  // The list is joined with blanks into the failure message, so a failing case shows its file
  // names.
  for (const auto& [names, stem] : cases) EXPECT_EQ(pupils::nextGroupStem(names), QString::fromUtf8(stem)) << names.join(u' ').toStdString();
}

// Each label becomes one 18-byte record padded with blanks, which is 36 hex digits per pupil; the
// last label comes first, and an empty list gives no bytes.
TEST(GroupFiles, NamesFileRecordsAsHex) {
  const std::pair<QStringList, const char*> cases[] = {
      // A, B, C ticked: C first, then A, B.
      {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
       "432020202020202020202020202020202020"
       "412020202020202020202020202020202020"
       "422020202020202020202020202020202020"},
      {{QStringLiteral(" DUPONT Jean")}, "204455504f4e54204a65616e202020202020"},
      // 25 characters keep their first 18; 5 get 13 blanks.
      {{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"), QStringLiteral("Zélie")},
       "5ae96c696520202020202020202020202020"
       "4142434445464748494a4b4c4d4e4f505152"},
      // Windows-1252, a character outside it one "?".
      {{QStringLiteral("€ Łukasz")}, "80203f756b61737a20202020202020202020"},
      {{}, ""},
  };
  for (const auto& [labels, hex] : cases) {
    EXPECT_EQ(pupils::namesFileBytes(labels).toHex(), QByteArray(hex)) << labels.join(',').toStdString();
  }
}

TEST(GroupFiles, WritesBothFilesAndSeesThemExisting) {
  TempDir dir;
  // Pairs the .dat and .par paths of the stem inside the folder; nothing is written yet.
  const auto files = pupils::groupFiles(qpath(dir.path()), QStringLiteral("GROUPE03"));
  EXPECT_FALSE(pupils::groupFilesExist(files));
  // An empty string means both files were written; the .dat records follow the same last-first
  // order, "B" then "A".
  EXPECT_EQ(pupils::writeGroupFiles(files, {QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("CM2 Léa")), QString());
  EXPECT_EQ(fileTree(dir.path()),
            (FileTree{{"GROUPE03.dat", "B" + std::string(17, ' ') + "A" + std::string(17, ' ')},
                      {"GROUPE03.par", "CM2 L\xe9" "a\r\n-\r\n 0 \r\n"}}));
  EXPECT_TRUE(pupils::groupFilesExist(files));
  for (const char* one : {"GROUPE04.dat", "GROUPE05.par"}) {
    writeFile(dir.path() / one, "x");
    // left(8) keeps the stem; a lone .dat or a lone .par is enough for groupFilesExist to report
    // the group as existing.
    EXPECT_TRUE(pupils::groupFilesExist(pupils::groupFiles(qpath(dir.path()), QString::fromUtf8(one).left(8)))) << one;
  }
  const auto nowhere = pupils::groupFiles(qpath(dir.path() / "absent"), QStringLiteral("GROUPE01"));
  // In a missing folder neither file is written, and the error names both of them.
  EXPECT_EQ(pupils::writeGroupFiles(nowhere, {QStringLiteral("A")}, QStringLiteral("g")),
            QStringLiteral("Les fichiers « GROUPE01.dat » et « GROUPE01.par » n'ont pas pu être écrits, car le dossier est "
                           "introuvable : le groupe n'est pas créé, et aucun fichier du groupe n'a été modifié."));
}

// Findings 1, 2 and 7: the .dat and .par change together or not at all, never through a link,
// and a name typed in decomposed form keeps its accent.
TEST(GroupFiles, BothFilesOrNeitherNeverThroughALink) {
  TempDir dir;
  const auto files = pupils::groupFiles(qpath(dir.path()), QStringLiteral("GROUPE01"));
  writeFile(dir.path() / "GROUPE01.dat", "ancien dat");
  writeFile(dir.path() / "GROUPE01.par", "ancien par");
  // Each step fails the write at a different point, and after every step both old files must still
  // hold their old bytes.
  for (int step = 1; step <= 3; ++step) {
    jet::FaultPlan faults;
    // Writes 1 and 2, then the sync of the .par once the .dat is in place (syncs: .dat, folder, .par).
    (step < 3 ? faults.failWrite : faults.failSync) = step < 3 ? step : 3;
    faults.error = ENOSPC;
    platform::setWriteFaults(&faults);
    const QString error = pupils::writeGroupFiles(files, {QStringLiteral("A")}, QStringLiteral("CM2"));
    platform::setWriteFaults(nullptr);
    EXPECT_THAT(error.toStdString(), testing::HasSubstr("car le disque est plein")) << step;
    EXPECT_EQ(fileTree(dir.path()), (FileTree{{"GROUPE01.dat", "ancien dat"}, {"GROUPE01.par", "ancien par"}})) << step;
  }

  fs::create_directories(dir.path() / "dehors");
  // A link at the .par's name refuses the whole group: nothing is written through the link, and
  // the .dat is not created either.
  fs::create_symlink(dir.path() / "dehors" / "vol.par", dir.path() / "GROUPE02.par");
  const QString error = pupils::writeGroupFiles(pupils::groupFiles(qpath(dir.path()), QStringLiteral("GROUPE02")),
                                                {QStringLiteral("A")}, QStringLiteral("CM2"));
  EXPECT_THAT(error.toStdString(), testing::HasSubstr("lien symbolique"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "dehors"));
  EXPECT_FALSE(fs::exists(dir.path() / "GROUPE02.dat"));

  const QString nfd = QStringLiteral("Zoe") + QChar(0x0301);
  // The decomposed name is composed before encoding, so the accent ends up in one byte in both
  // files instead of a plain "e" with a "?".
  EXPECT_EQ(pupils::namesFileBytes({nfd}).left(3), QByteArray("Zo\xE9"));
  EXPECT_EQ(pupils::parameterFileBytes(nfd).left(3), QByteArray("Zo\xE9"));
}

// ---- J'écoute puis j'écris ----------------------------------------------------------------

TEST(ClassFolder, ThreeDocumentsPerPupil) {
  TempDir dir;
  QStringList told;
  // "a/b" becomes "a_b", and the second " Durand" is skipped as a clash; each pupil who is made
  // gets three documents: the label, label_Detail and label_Exos, all ".txt".
  const auto outcome = pupils::makeClassFolder(qpath(dir.path() / "CM2"),
                                               {QStringLiteral(" Durand"), QStringLiteral("a/b"), QStringLiteral(" Durand")},
                                               [&told](const QString& t) { told << t; });
  EXPECT_EQ(outcome.outcome, pupils::ClassOutcome::Created);
  EXPECT_EQ(pupils::classFinalMessage(outcome),
            pupils::skippedMessage({pupils::skippedLine(QStringLiteral(" Durand"),
                                                        QStringLiteral("un élève coché avant lui porte le même nom"))}));
  // A skipped clash goes only into the final message, not to the callback.
  EXPECT_TRUE(told.isEmpty());
  EXPECT_EQ(fileTree(dir.path()),
            (FileTree{{"CM2", kDir}, {"CM2/ Durand.txt", kDoc}, {"CM2/ Durand_Detail.txt", kDoc}, {"CM2/ Durand_Exos.txt", kDoc},
                      {"CM2/a_b.txt", kDoc}, {"CM2/a_b_Detail.txt", kDoc}, {"CM2/a_b_Exos.txt", kDoc}}));
}

TEST(ClassFolder, ExistingFolderIsLeftUntouched) {
  TempDir dir;
  fs::create_directories(dir.path() / "CM2");
  writeFile(dir.path() / "CM2" / " Durand.txt", "bilan");
  QStringList told;
  // The class folder already exists: the outcome is FolderExisted, " Petit" gets no documents, and
  // " Durand.txt" keeps its contents.
  EXPECT_EQ(pupils::makeClassFolder(qpath(dir.path() / "CM2"), {QStringLiteral(" Durand"), QStringLiteral(" Petit")},
                                    [&told](const QString& t) { told << t; }).outcome,
            pupils::ClassOutcome::FolderExisted);
  EXPECT_TRUE(told.isEmpty());
  EXPECT_EQ(fileTree(dir.path()), (FileTree{{"CM2", kDir}, {"CM2/ Durand.txt", "bilan"}}));
}

TEST(ClassFolder, RefusedNamesAreToldAndAPupilThatFailsIsSkipped) {
  TempDir dir;
  QStringList told;
  // ".." is refused and told; the long label is skipped with its reason; " A" and " B" still get
  // their three documents each.
  const auto result = pupils::makeClassFolder(qpath(dir.path() / "C"), {QStringLiteral(".."), QStringLiteral(" A"), kLongLabel, QStringLiteral(" B")},
                                              [&told](const QString& t) { told << t; });
  EXPECT_EQ(result.outcome, pupils::ClassOutcome::Created);
  // Finding 3: the others get their three documents; the skipped pupil none.
  EXPECT_EQ(fileTree(dir.path()),
            (FileTree{{"C", kDir}, {"C/ A.txt", kDoc}, {"C/ A_Detail.txt", kDoc}, {"C/ A_Exos.txt", kDoc},
                      {"C/ B.txt", kDoc}, {"C/ B_Detail.txt", kDoc}, {"C/ B_Exos.txt", kDoc}}));
  EXPECT_EQ(told, QStringList({pupils::refusedNameMessage(QStringLiteral(".."))}));
  EXPECT_EQ(pupils::classFinalMessage(result),
            pupils::skippedMessage({pupils::skippedLine(kLongLabel, QStringLiteral("le nom est trop long pour le système de fichiers"))}));
}

}  // namespace
