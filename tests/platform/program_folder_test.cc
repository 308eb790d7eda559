/*
 * Tests how the program's folder is found from the folder the executable ran from, and what
 * follows from it. programFolderFor and manualFileFor take that folder: a share/quillon directory
 * beside bin wins, otherwise the executable's folder itself is used. setProgramFolder and
 * setDocumentsFolder replace settings that programFile, manualFile, workFolderFor and the write
 * refusals then read, so each test that sets them resets them to empty before it ends. The last
 * test checks that file, folder and database writes inside the program's folder are all refused
 * with one reason, while the same writes beside it succeed.
 */
#include "platform/program_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <filesystem>
#include <fstream>

#include "jet/util/error.h"
#include "platform/dao.h"
#include "platform/error_messages.h"
#include "platform/safe_write.h"
#include "support/test_paths.h"

namespace fs = std::filesystem;

namespace {

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// An install tree under a temporary folder: <prefix>/bin, and <prefix>/share/quillon when
// `installed`.
struct Tree {
  // The body runs after tmp, declared first, is built, so tmp.path() is ready here; prefix may
  // hold several levels, which create_directories makes in one call.
  explicit Tree(bool installed, const std::string& prefix = "usr") {
    root = tmp.path() / prefix;
    fs::create_directories(root / "bin");
    if (installed) {
      fs::create_directories(root / "share/quillon");
      fs::create_directories(root / "share/doc/quillon/manuel");
    }
  }
  // Owns the temporary folder, so the whole tree lasts exactly as long as the Tree.
  testsupport::TempDir tmp;
  fs::path root;
};

TEST(ProgramFolder, InstalledTreeUsesShareQuillonWhereverThePrefixIs) {
  // The same rule for /usr, /usr/local and a tree moved under any folder (an unpacked copy).
  for (const char* prefix : {"usr", "usr/local", "opt/ailleurs/quillon 0.2"}) {
    // A fresh Tree per prefix, so no folder from an earlier prefix can satisfy a later check.
    Tree tree(true, prefix);
    const QString bin = q(tree.root / "bin");
    EXPECT_EQ(platform::programFolderFor(bin), q(tree.root / "share/quillon")) << prefix;
    // When installed, the manual sits under share/doc, not under the program's folder.
    EXPECT_EQ(platform::manualFileFor(bin), q(tree.root / "share/doc/quillon/manuel/index.html")) << prefix;
    // The path the executable was started by may hold "..", "." or a trailing separator.
    EXPECT_EQ(platform::programFolderFor(bin + QStringLiteral("/./")), q(tree.root / "share/quillon")) << prefix;
  }
}

TEST(ProgramFolder, WithoutShareQuillonTheExecutablesFolderIsTheProgramsFolder) {
  // The build tree, and a Windows install where everything sits beside the executable.
  Tree tree(false);
  const QString bin = q(tree.root / "bin");
  // The result is the given string unchanged, so callers can compare it with what they passed.
  EXPECT_EQ(platform::programFolderFor(bin), bin);
  // Without share/quillon the manual is looked for beside the executable, under manuel.
  EXPECT_EQ(platform::manualFileFor(bin), bin + QStringLiteral("/manuel/index.html"));
}

TEST(ProgramFolder, AFileNamedShareQuillonIsNotTheProgramsFolder) {
  Tree tree(false);
  fs::create_directories(tree.root / "share");
  // A regular file at share/quillon must not count, so the lookup has to test for a directory, not
  // just existence.
  std::ofstream(tree.root / "share/quillon") << "not a folder";
  const QString bin = q(tree.root / "bin");
  EXPECT_EQ(platform::programFolderFor(bin), bin);
}

TEST(ProgramFolder, AReplacedFolderHoldsItsFilesAndItsManual) {
  platform::setProgramFolder(QStringLiteral("/ailleurs"));
  EXPECT_EQ(platform::programFile(QStringLiteral("doc.txt")), QStringLiteral("/ailleurs/doc.txt"));
  EXPECT_EQ(platform::manualFile(), QStringLiteral("/ailleurs/manuel/index.html"));
  // An empty folder restores the default, so later tests see the found folder again.
  platform::setProgramFolder({});
}

}  // namespace

TEST(ProgramFolder, WorkStartsInDocumentsWhenStartedFromTheProgramsFolder) {
  testsupport::TempDir tmp;
  const QString program = q(tmp.path() / "Program Files/Quillon");
  const QString documents = q(tmp.path() / "Documents");
  fs::create_directories(tmp.path() / "Program Files/Quillon/modeles");
  // "Quillon 2" starts with the same characters as the program's folder; the expected result keeps
  // it, so the match must be by whole path components.
  fs::create_directories(tmp.path() / "Program Files/Quillon 2");
  fs::create_directories(tmp.path() / "Documents");
  platform::setProgramFolder(program);
  platform::setDocumentsFolder(documents);
  struct Case {
    QString folder;
    QString work;
  } cases[] = {
      {program, documents},
      {program + QStringLiteral("/"), documents},
      {program + QStringLiteral("/modeles"), documents},
      {program + QStringLiteral("/modeles/.."), documents},
      // A neighbour whose name begins like the program's folder is the user's own.
      {q(tmp.path() / "Program Files/Quillon 2"), q(tmp.path() / "Program Files/Quillon 2")},
      {documents, documents},
      {q(tmp.path()), q(tmp.path())},
  };
  // Folders inside the program's folder, even spelt with "/", ".." or a subfolder, map to
  // documents; every other folder is its own work folder.
  for (const Case& c : cases) EXPECT_EQ(platform::workFolderFor(c.folder), c.work) << c.folder.toStdString();
  platform::setProgramFolder({});
  platform::setDocumentsFolder({});
}

// The program's folder is only read: its template bases and documents are copied from, never
// written, whatever a window is asked to write there, and the reason says so.
TEST(ProgramFolder, NothingIsWrittenIntoIt) {
  testsupport::TempDir tmp;
  const fs::path program = tmp.path() / "Quillon";
  fs::create_directories(program);
  fs::copy_file(testsupport::binDir() / "base10.mdb", program / "base10.mdb");
  const std::string before = testsupport::fileBytes(program / "base10.mdb");
  platform::setProgramFolder(q(program));
  // Read once, and every refusal below must equal it exactly.
  const QString refused = platform::programFolderReason();

  EXPECT_EQ(platform::writeWholeFile(q(program / "liste.csv"), "a;b\r\n", platform::IfPresent::Replace).reason, refused);
  EXPECT_EQ(platform::writeFileSet({{q(program / "GROUPE01.dat"), "x"}, {q(program / "GROUPE01.par"), "y"}}).reason,
            refused);
  EXPECT_EQ(platform::makeFolder(q(program / "CM2")).reason, refused);
  try {
    auto db = dao::Database::open(q(program / "base10.mdb"));
    auto rs = db->openRecordset(QStringLiteral("table1"), dao::dbOpenTable);
    // addNew is where opening for writing fails; reaching the next line means the write was
    // allowed.
    rs->addNew();
    ADD_FAILURE() << "a template base was opened for writing";
  } catch (const jet::Error& e) {
    // The engine number the test expects for this refusal; failureReason must turn it into the
    // same reason as the file writes.
    EXPECT_EQ(e.number(), 3051);
    EXPECT_EQ(platform::failureReason(e), refused);
  }
  EXPECT_EQ(testsupport::fileBytes(program / "base10.mdb"), before);
  // Exactly one entry, the copied base: refused writes must leave no temporary, lock or backup
  // file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(program), fs::directory_iterator()), 1);

  // Beside it, the same writes are done.
  const fs::path documents = tmp.path() / "Documents";
  fs::create_directories(documents);
  EXPECT_TRUE(platform::writeWholeFile(q(documents / "liste.csv"), "a;b\r\n", platform::IfPresent::Replace).done());
  EXPECT_TRUE(platform::makeFolder(q(documents / "CM2")).done());
  fs::copy_file(program / "base10.mdb", documents / "copie.mdb");
  auto db = dao::Database::open(q(documents / "copie.mdb"));
  auto rs = db->openRecordset(QStringLiteral("table1"), dao::dbOpenTable);
  // The copy outside the program's folder accepts a new row through to update.
  rs->addNew();
  rs->setValue(0, QStringLiteral("Côté"));
  rs->update();
  rs->close();
  platform::setProgramFolder({});
}
