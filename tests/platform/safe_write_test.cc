// Files that are not bases, written the one safe way: a fault at any step (a full disk, a
// read-only disk, a death before the rename), a link planted at the name, or a name too long
// leaves the old file as it was, nothing outside the folder, and a reason that says why.
#include "platform/safe_write.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <QFile>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "jet/child_process_posix.h"
#include "jet/file/durable_file.h"
#include "jet/file/lock_file.h"
#include "platform/error_messages.h"
#include "support/scripted_services.h"  // PrintTo(QString)
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Faults played by the file layer for every write while it lives.
struct Faults {
  jet::FaultPlan plan;
  Faults() { platform::setWriteFaults(&plan); }
  ~Faults() { platform::setWriteFaults(nullptr); }
};

const QByteArray kNew = QByteArray(10000, 'n');

TEST(SafeWrite, AFaultAtAnyStepLeavesTheOldFileAndSaysWhy) {
  struct Case {
    const char* what;
    int failWrite, failSync, error;
    const char* reason;
  };
  const Case cases[] = {
      {"disk full at the write", 1, 0, ENOSPC, "le disque est plein"},
      {"disk full at the flush to disk", 0, 1, ENOSPC, "le disque est plein"},
      {"quota at the write", 1, 0, EDQUOT, "le disque est plein"},
      {"read-only disk", 1, 0, EROFS, "lecture seule"},
      {"file-size limit", 1, 0, EFBIG, "taille maximale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    put(dir.path() / "fiche.odt", "ancien contenu");
    Faults f;
    f.plan.failWrite = c.failWrite;
    f.plan.failSync = c.failSync;
    f.plan.error = c.error;
    const platform::Written w = platform::writeWholeFile(q(dir.path() / "fiche.odt"), kNew, platform::IfPresent::Replace);
    EXPECT_EQ(w.state, platform::Written::Failed);
    EXPECT_THAT(w.reason.toStdString(), ::testing::HasSubstr(c.reason));
    EXPECT_EQ(bytesOf(dir.path() / "fiche.odt"), "ancien contenu");
    EXPECT_THAT(entries(dir.path()), ElementsAre("fiche.odt"));  // no temporary file left
  }
}

// A real fault, not a played one: the process's file-size limit stops the write part-way, as a
// full disk does (Qt 6.4's QSaveFile reported success there and left the file cut).
TEST(SafeWrite, AFileSizeLimitStopsTheWriteAndLeavesTheOldFile) {
  testsupport::TempDir dir;
  put(dir.path() / "fiche.odt", "ancien contenu");
  platform::ignoreFileSizeLimitSignal();
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const platform::Written w = platform::writeWholeFile(q(dir.path() / "fiche.odt"), kNew, platform::IfPresent::Replace);
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_EQ(w.state, platform::Written::Failed);
  EXPECT_EQ(w.reason, QStringLiteral("le fichier dépasse la taille maximale permise"));
  EXPECT_EQ(bytesOf(dir.path() / "fiche.odt"), "ancien contenu");
  EXPECT_THAT(entries(dir.path()), ElementsAre("fiche.odt"));
}

// The process killed at each step (as by kill -9): the target is the old file or the whole new one.
TEST(SafeWrite, DeathAtAnyStepLeavesTheOldFileOrTheWholeNewOne) {
  for (int n = 1;; ++n) {
    testsupport::TempDir dir;
    const fs::path target = dir.path() / "liste.csv";
    put(target, "ancien");
    const int exit = safetytest::exitOfDeathAtStep(n, [&](jet::FaultPlan& plan) {
      platform::setWriteFaults(&plan);
      if (!platform::writeWholeFile(q(target), kNew, platform::IfPresent::Replace).done()) _exit(2);
    });
    const std::string now = bytesOf(target);
    EXPECT_TRUE(now == "ancien" || now == kNew.toStdString()) << "death at step " << n;
    if (exit == 0) break;
    ASSERT_EQ(exit, 9);
    ASSERT_LT(n, 10);
  }
}

// Finding 2: a link planted at the name, dangling or leading outside, is never written through.
TEST(SafeWrite, ALinkAtTheNameIsRefusedAndNothingIsWrittenOutside) {
  testsupport::TempDir dir;
  const fs::path inside = dir.path() / "classe";
  const fs::path outside = dir.path() / "ailleurs";
  fs::create_directories(inside);
  fs::create_directories(outside);
  put(outside / "precieux.txt", "à garder");
  fs::create_symlink(outside / "precieux.txt", inside / "vers_fichier.odt");
  fs::create_symlink(outside / "absent.odt", inside / "pendant.odt");
  fs::create_symlink(outside, inside / "dossier_lien");
  for (const char* name : {"vers_fichier.odt", "pendant.odt"}) {
    for (const auto mode : {platform::IfPresent::Replace, platform::IfPresent::Keep}) {
      const platform::Written w = platform::writeWholeFile(q(inside / name), kNew, mode);
      EXPECT_EQ(w.state, platform::Written::Failed) << name;
      EXPECT_THAT(w.reason.toStdString(), ::testing::HasSubstr("lien symbolique")) << name;
    }
  }
  const platform::Written set =
      platform::writeFileSet({{q(inside / "GROUPE01.dat"), kNew}, {q(inside / "pendant.odt"), kNew}});
  EXPECT_EQ(set.state, platform::Written::Failed);
  const platform::Written folder = platform::makeFolder(q(inside / "dossier_lien"));
  EXPECT_EQ(folder.state, platform::Written::Failed);
  EXPECT_THAT(folder.reason.toStdString(), ::testing::HasSubstr("lien symbolique"));
  EXPECT_THAT(entries(outside), ElementsAre("precieux.txt"));
  EXPECT_EQ(bytesOf(outside / "precieux.txt"), "à garder");
  EXPECT_THAT(entries(inside), ElementsAre("dossier_lien", "pendant.odt", "vers_fichier.odt"));
  EXPECT_TRUE(platform::isLink(q(inside / "pendant.odt")));
}

TEST(SafeWrite, NamesAndThingsInTheWayGiveTheirOwnReason) {
  testsupport::TempDir dir;
  fs::create_directories(dir.path() / "un dossier.odt");
  put(dir.path() / "un fichier", "x");
  const std::string tooLong(300, 'x');
  const std::pair<QString, const char*> files[] = {
      {q(dir.path() / (tooLong + ".odt")), "le nom est trop long"},
      {q(dir.path() / "un dossier.odt"), "déjà à cette place"},
      {q(dir.path() / "absent" / "a.odt"), "dossier est introuvable"},
  };
  for (const auto& [path, reason] : files) {
    const platform::Written w = platform::writeWholeFile(path, kNew, platform::IfPresent::Replace);
    EXPECT_EQ(w.state, platform::Written::Failed);
    EXPECT_THAT(w.reason.toStdString(), ::testing::HasSubstr(reason)) << path.left(80).toStdString();
  }
  const std::pair<QString, const char*> folders[] = {
      {q(dir.path() / tooLong), "le nom est trop long"},
      {q(dir.path() / "un fichier"), "déjà à cette place"},
  };
  for (const auto& [path, reason] : folders) {
    const platform::Written w = platform::makeFolder(path);
    EXPECT_EQ(w.state, platform::Written::Failed);
    EXPECT_THAT(w.reason.toStdString(), ::testing::HasSubstr(reason)) << path.left(80).toStdString();
  }
  EXPECT_EQ(platform::makeFolder(q(dir.path() / "un dossier.odt")).state, platform::Written::Existed);
  EXPECT_THAT(entries(dir.path()), ElementsAre("un dossier.odt", "un fichier"));
}

TEST(SafeWrite, KeepLeavesAFileThereAndReplaceWritesItWhole) {
  testsupport::TempDir dir;
  const fs::path doc = dir.path() / "DUPONT.txt";
  put(doc, "travail");
  EXPECT_EQ(platform::writeWholeFile(q(doc), "\r\n", platform::IfPresent::Keep).state, platform::Written::Existed);
  EXPECT_EQ(bytesOf(doc), "travail");
  EXPECT_TRUE(platform::writeWholeFile(q(doc), kNew, platform::IfPresent::Replace).done());
  EXPECT_EQ(bytesOf(doc), kNew.toStdString());
  EXPECT_TRUE(platform::writeWholeFile(q(dir.path() / "neuf.txt"), "\r\n", platform::IfPresent::Keep).done());
  // The new files get the usual permissions, not those of a private temporary file.
  EXPECT_EQ(fs::status(dir.path() / "neuf.txt").permissions() & fs::perms::others_read, fs::perms::others_read);
}

// A set is placed whole or not at all, whatever write, sync or rename fails; two writers of
// one folder never mix.
TEST(SafeWrite, ASetIsPlacedWholeOrNotAtAll) {
  const std::vector<std::string> names = {"eleves.xml", "responsables.xml", "inscriptions.xml", "inscriptionsEcoles.xml"};
  for (const auto kind : {&jet::FaultPlan::failWrite, &jet::FaultPlan::failSync, &jet::FaultPlan::failRename}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE("step " + std::to_string(n));
      testsupport::TempDir dir;
      put(dir.path() / "eleves.xml", "ancien eleves");
      put(dir.path() / "inscriptions.xml", "ancien inscriptions");
      std::vector<platform::PlannedFile> set;
      for (const auto& name : names) set.push_back({q(dir.path() / name), QByteArray::fromStdString("nouveau " + name)});
      Faults f;
      f.plan.*kind = n;
      f.plan.error = ENOSPC;
      const platform::Written w = platform::writeFileSet(set);
      const int played = kind == &jet::FaultPlan::failWrite  ? f.plan.writes
                         : kind == &jet::FaultPlan::failSync ? f.plan.syncs
                                                             : f.plan.renames;
      if (w.done()) {
        // Only the folder's last sync, once every file is in place, may fail without undoing it.
        for (const auto& name : names) EXPECT_EQ(bytesOf(dir.path() / name), "nouveau " + name);
        EXPECT_THAT(entries(dir.path()), UnorderedElementsAreArray(names));
        if (played < n) break;  // the step was never reached: the set went through whole
        continue;
      }
      EXPECT_EQ(w.reason, QStringLiteral("le disque est plein"));
      EXPECT_TRUE(w.notPutBack.isEmpty());
      EXPECT_THAT(entries(dir.path()), ElementsAre("eleves.xml", "inscriptions.xml"));
      EXPECT_EQ(bytesOf(dir.path() / "eleves.xml"), "ancien eleves");
      EXPECT_EQ(bytesOf(dir.path() / "inscriptions.xml"), "ancien inscriptions");
      ASSERT_LT(n, 40);
    }
  }
  // Another export placing its set in the same folder at this moment.
  testsupport::TempDir dir;
  const jet::BaseLock other((dir.path() / ".quillon-ensemble.mdb").string(), "autre");
  const platform::Written busy = platform::writeFileSet({{q(dir.path() / "eleves.xml"), "x"}});
  EXPECT_FALSE(busy.done());
  EXPECT_THAT(busy.reason.toStdString(), ::testing::HasSubstr("utilisé par un autre programme"));
  EXPECT_FALSE(fs::exists(dir.path() / "eleves.xml"));
}

// Finding 3: a path longer than the system allows is said to be too long; before, a set said
// "le dossier est introuvable" and a single file "le nom est trop long".
TEST(SafeWrite, APathLongerThanTheSystemAllowsIsSaidToBe) {
  testsupport::TempDir dir;
  fs::path deep = dir.path();
  while (deep.string().size() < 4200) deep /= std::string(200, 'd');
  const QString reason = QStringLiteral("le chemin du fichier est plus long que le système ne le permet");
  EXPECT_EQ(platform::writeWholeFile(q(deep / "liste.csv"), kNew, platform::IfPresent::Replace).reason, reason);
  EXPECT_EQ(platform::writeFileSet({{q(deep / "GROUPE01.dat"), kNew}, {q(deep / "GROUPE01.par"), kNew}}).reason, reason);
  EXPECT_EQ(platform::makeFolder(q(deep)).reason, reason);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Finding 3: a backup that cannot be made says why, and an earlier file that cannot be put back
// is said, not "restés tels quels".
TEST(SafeWrite, ABackupOrAPutBackThatFailsIsSaidWithItsReason) {
  testsupport::TempDir dir;
  put(dir.path() / "eleves.xml", "ancien eleves");
  put(dir.path() / "inscriptions.xml", "ancien inscriptions");
  const std::vector<platform::PlannedFile> set = {{q(dir.path() / "eleves.xml"), "nouveau"},
                                                  {q(dir.path() / "inscriptions.xml"), "nouveau"}};
  {
    Faults f;
    f.plan.failRename = 1;  // the first backup's second name
    f.plan.error = EACCES;
    const platform::Written w = platform::writeFileSet(set);
    EXPECT_EQ(w.reason, QStringLiteral("le dossier ou le fichier est en lecture seule (accès refusé)"));
    EXPECT_TRUE(w.notPutBack.isEmpty());
    EXPECT_THAT(entries(dir.path()), ElementsAre("eleves.xml", "inscriptions.xml"));
  }
  {
    // The second placement fails, and the first file's backup has gone meanwhile.
    Faults f;
    f.plan.failRename = 5;  // two backups, the record, the first file, the second file
    f.plan.error = EIO;
    f.plan.atStep = [&](const char* what, int n) {
      if (std::string(what) != "rename" || n != 5) return;
      for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(".eleves.xml.quillon-ancien-", 0) == 0) fs::remove(e.path());
    };
    const platform::Written w = platform::writeFileSet(set);
    EXPECT_EQ(w.reason, QStringLiteral("le disque a refusé l'écriture"));
    EXPECT_EQ(w.notPutBack, QStringLiteral("Ces fichiers n'ont pas pu être remis dans leur état d'avant : « eleves.xml » "
                                           "(sa version d'avant a disparu, la nouvelle est restée)."));
    EXPECT_THAT(entries(dir.path()), ElementsAre("eleves.xml", "inscriptions.xml"));
    EXPECT_EQ(bytesOf(dir.path() / "eleves.xml"), "nouveau");
    EXPECT_EQ(bytesOf(dir.path() / "inscriptions.xml"), "ancien inscriptions");
  }
}

TEST(ErrorMessages, ValuesAreQuotedShortAndReasonsFollowTheCause) {
  const QString huge(1'000'000, QLatin1Char('A'));
  EXPECT_EQ(platform::quoteValue(huge), QStringLiteral("« ") + QString(60, QLatin1Char('A')) + QStringLiteral("… »"));
  EXPECT_EQ(platform::quoteValue(QStringLiteral("DUPONT")), QStringLiteral("« DUPONT »"));
  // Same engine number, different true reasons.
  EXPECT_EQ(platform::failureReason(jet::FileFault(jet::kCannotOpen, "x", jet::Cause::HardLink)),
            QStringLiteral("le fichier a plusieurs noms (liens physiques)"));
  EXPECT_EQ(platform::failureReason(jet::FileFault(jet::kCannotOpen, "x", jet::Cause::ReadOnly)),
            QStringLiteral("le dossier ou le fichier est en lecture seule (accès refusé)"));
  EXPECT_EQ(platform::failureReason(jet::FileFault(jet::kInvalidFileName, "x", jet::Cause::InTheWay)),
            QStringLiteral("un fichier ou un dossier du même nom est déjà à cette place"));
  EXPECT_EQ(platform::failureReason(jet::Error(jet::kFileInUse, "x")),
            QStringLiteral("le fichier est utilisé par un autre programme"));
  EXPECT_EQ(platform::failureReason(jet::Error(jet::kCorrupt, "x")), platform::errorReason(jet::kCorrupt));
}

}  // namespace
