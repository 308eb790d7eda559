// Every writer of files that are not bases against every fault of a hostile folder or of a
// crash, in one table: a full disk at each kind of step, a link (dangling or not) at the name,
// a read-only file, a link, a second name, a folder or a FIFO at the set's lock name, and the
// process killed at each step followed by the next write in the folder. Every row: nothing
// outside the folder changes, the old files or the new ones are there whole, a failure is told
// with its reason, and nothing is left beside them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStringList>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "jet/child_process_posix.h"
#include "jet/file/durable_file.h"
#include "jet/file/file_set.h"
#include "platform/safe_write.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using Folder = std::map<std::string, std::string>;  // what a folder holds: name -> bytes, "<link>" or "<other>"

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }
void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

Folder folderOf(const fs::path& dir) {
  Folder f;
  for (const auto& e : fs::directory_iterator(dir)) {
    const auto type = fs::symlink_status(e.path()).type();
    f[e.path().filename().string()] = type == fs::file_type::symlink   ? "<link>"
                                      : type == fs::file_type::regular ? testsupport::fileBytes(e.path())
                                                                       : "<other>";
  }
  return f;
}

Folder with(Folder f, const Folder& more) {
  for (const auto& [name, bytes] : more) f[name] = bytes;
  return f;
}

// A writer: what it writes in the folder, what stands there before, what it leaves when done.
struct Writer {
  const char* what;
  Folder before;
  Folder after;
  std::function<platform::Written(const fs::path& dir)> write;
};

const std::vector<Writer>& writers() {
  static const std::vector<Writer> list = {
      {"one file replaced", {{"liste.csv", "ancien"}}, {{"liste.csv", "nouveau"}},
       [](const fs::path& d) { return platform::writeWholeFile(q(d / "liste.csv"), "nouveau", platform::IfPresent::Replace); }},
      {"a new document", {}, {{"DUPONT.txt", "\r\n"}},
       [](const fs::path& d) { return platform::writeWholeFile(q(d / "DUPONT.txt"), "\r\n", platform::IfPresent::Keep); }},
      {"a set over an earlier one", {{"GROUPE01.dat", "ancien dat"}, {"GROUPE01.par", "ancien par"}},
       {{"GROUPE01.dat", "nouveau dat"}, {"GROUPE01.par", "nouveau par"}},
       [](const fs::path& d) {
         return platform::writeFileSet({{q(d / "GROUPE01.dat"), "nouveau dat"}, {q(d / "GROUPE01.par"), "nouveau par"}});
       }},
  };
  return list;
}

bool isSet(const Writer& w) { return w.after.size() > 1; }

// A fault of the folder: planted before the write; `reason` the reason's words when the write
// must fail (nullopt: it must succeed), `left` what it leaves in the folder on either outcome.
struct Fault {
  const char* what;
  std::function<void(const fs::path& dir, const fs::path& outside, const Writer& w)> plant;
  std::function<std::optional<std::string>(const Writer& w)> reason;
  Folder left;
};

const std::string kTarget = "<the writer's first file>";

std::string firstName(const Writer& w) { return w.after.begin()->first; }

const std::vector<Fault>& faults() {
  static const std::vector<Fault> list = {
      {"a link to a file outside at the name",
       [](const fs::path& d, const fs::path& out, const Writer& w) {
         fs::remove(d / firstName(w));
         fs::create_symlink(out, d / firstName(w));
       },
       [](const Writer&) { return std::optional<std::string>("lien symbolique"); }, {}},
      {"a dangling link at the name",
       [](const fs::path& d, const fs::path& out, const Writer& w) {
         fs::remove(d / firstName(w));
         fs::create_symlink(out.parent_path() / "absent", d / firstName(w));
       },
       [](const Writer&) { return std::optional<std::string>("lien symbolique"); }, {}},
      {"a read-only file at the name",
       [](const fs::path& d, const fs::path&, const Writer& w) {
         if (!fs::exists(d / firstName(w))) put(d / firstName(w), "protégé");
         fs::permissions(d / firstName(w), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       [](const Writer& w) {
         // A new document keeps what is there, read-only or not.
         return w.before.empty() ? std::nullopt : std::optional<std::string>("en lecture seule : Quillon ne l'a pas remplacé");
       },
       {}},
      {"a link to a file outside at the set's lock name",
       [](const fs::path& d, const fs::path& out, const Writer&) { fs::create_symlink(out, d / ".quillon-ensemble.ldb"); },
       [](const Writer& w) {
         return isSet(w) ? std::optional<std::string>("un lien symbolique porte le nom du fichier de verrouillage") : std::nullopt;
       },
       {{".quillon-ensemble.ldb", "<link>"}}},
      {"a second name of a file outside at the set's lock name",
       [](const fs::path& d, const fs::path& out, const Writer&) { fs::create_hard_link(out, d / ".quillon-ensemble.ldb"); },
       [](const Writer& w) {
         return isSet(w) ? std::optional<std::string>("a plusieurs noms (liens physiques) : supprimez-le") : std::nullopt;
       },
       {{".quillon-ensemble.ldb", "à garder"}}},
      {"a folder at the set's lock name",
       [](const fs::path& d, const fs::path&, const Writer&) { fs::create_directory(d / ".quillon-ensemble.ldb"); },
       [](const Writer& w) {
         return isSet(w) ? std::optional<std::string>("un dossier ou un fichier spécial porte le nom du fichier de verrouillage")
                         : std::nullopt;
       },
       {{".quillon-ensemble.ldb", "<other>"}}},
      {"a FIFO at the set's lock name",
       [](const fs::path& d, const fs::path&, const Writer&) { ASSERT_EQ(mkfifo((d / ".quillon-ensemble.ldb").c_str(), 0600), 0); },
       [](const Writer& w) {
         return isSet(w) ? std::optional<std::string>("un dossier ou un fichier spécial porte le nom du fichier de verrouillage")
                         : std::nullopt;
       },
       {{".quillon-ensemble.ldb", "<other>"}}},
  };
  return list;
}

TEST(SafeWriteTable, EachWriterAgainstEachFaultOfAHostileFolder) {
  testsupport::ScriptedServices ui;
  for (const Writer& w : writers()) {
    for (const Fault& f : faults()) {
      SCOPED_TRACE(std::string(w.what) + ", " + f.what);
      testsupport::TempDir dir;
      const fs::path inside = dir.path() / "classe", outside = dir.path() / "ailleurs" / "precieux.txt";
      fs::create_directories(inside);
      fs::create_directories(outside.parent_path());
      put(outside, "à garder");
      for (const auto& [name, bytes] : w.before) put(inside / name, bytes);
      f.plant(inside, outside, w);
      const Folder planted = folderOf(inside);
      const platform::Written written = w.write(inside);
      const auto reason = f.reason(w);
      if (reason) {
        EXPECT_EQ(written.state, platform::Written::Failed);
        EXPECT_THAT(written.reason.toStdString(), ::testing::HasSubstr(*reason));
        EXPECT_EQ(folderOf(inside), planted) << "the folder changed";
      } else {
        EXPECT_NE(written.state, platform::Written::Failed) << written.reason.toStdString();
        EXPECT_EQ(folderOf(inside), with(with(planted, written.done() ? w.after : Folder{}), f.left));
      }
      EXPECT_EQ(testsupport::fileBytes(outside), "à garder");
      EXPECT_EQ(folderOf(outside.parent_path()).size(), 1u);
    }
  }
  EXPECT_TRUE(ui.messages.empty());
}

// Each writer with a full disk at each write, sync and rename it makes: the old files or the
// new ones, never a mixture, the reason told, nothing left.
TEST(SafeWriteTable, EachWriterWithAFullDiskAtEachOfItsSteps) {
  testsupport::ScriptedServices ui;
  for (const Writer& w : writers()) {
    for (const auto kind : {&jet::FaultPlan::failWrite, &jet::FaultPlan::failSync, &jet::FaultPlan::failRename}) {
      for (int n = 1; n < 40; ++n) {
        SCOPED_TRACE(std::string(w.what) + ", step " + std::to_string(n));
        testsupport::TempDir dir;
        for (const auto& [name, bytes] : w.before) put(dir.path() / name, bytes);
        jet::FaultPlan plan;
        plan.*kind = n;
        plan.error = ENOSPC;
        platform::setWriteFaults(&plan);
        const platform::Written written = w.write(dir.path());
        platform::setWriteFaults(nullptr);
        const Folder now = folderOf(dir.path());
        if (written.done()) {
          EXPECT_EQ(now, with(w.before, w.after));
          const int reached = kind == &jet::FaultPlan::failWrite ? plan.writes
                              : kind == &jet::FaultPlan::failSync ? plan.syncs
                                                                  : plan.renames;
          if (reached < n) break;
          continue;
        }
        EXPECT_THAT(written.reason.toStdString(), ::testing::HasSubstr("le disque est plein"));
        // A single file whose folder's sync failed is in place, and the reason says so.
        if (written.reason.startsWith(QStringLiteral("le nouveau fichier est en place")))
          EXPECT_EQ(now, with(w.before, w.after));
        else
          EXPECT_EQ(now, w.before);
      }
    }
  }
  EXPECT_TRUE(ui.messages.empty());
}

// Each writer killed at each of its steps (fork, as by kill -9), then the next write in that
// folder: the old files or the new ones whole, an interrupted set told, nothing left.
TEST(SafeWriteTable, EachWriterKilledAtEachStepThenTheNextWriteInTheFolder) {
  for (const Writer& w : writers()) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(w.what) + ", death at step " + std::to_string(n));
      testsupport::TempDir dir;
      for (const auto& [name, bytes] : w.before) put(dir.path() / name, bytes);
      const int exit = safetytest::exitOfDeathAtStep(n, [&](jet::FaultPlan& plan) {
        platform::setWriteFaults(&plan);
        if (!w.write(dir.path()).done()) _exit(2);
      });
      if (exit == 0) {
        EXPECT_EQ(folderOf(dir.path()), with(w.before, w.after));
        break;
      }
      ASSERT_EQ(exit, 9);
      const bool interrupted = fs::exists(dir.path() / jet::kIntentRecord);
      testsupport::ScriptedServices ui;
      ASSERT_TRUE(platform::writeWholeFile(q(dir.path() / "suivant.txt"), "x", platform::IfPresent::Replace).done());
      Folder now = folderOf(dir.path());
      now.erase("suivant.txt");
      EXPECT_TRUE(now == w.before || now == with(w.before, w.after)) << "mixed, or leftovers";
      if (interrupted) {
        ASSERT_EQ(ui.messages.size(), 1u);
        const QString expected = now == w.before ? QStringLiteral("L'écriture de GROUPE01.dat et GROUPE01.par a été "
                                                                  "interrompue : les fichiers d'avant ont été remis.")
                                                 : QStringLiteral("L'écriture de GROUPE01.dat et GROUPE01.par a été "
                                                                  "interrompue juste avant la fin : les nouveaux fichiers "
                                                                  "étaient complets, ils ont été gardés.");
        EXPECT_EQ(ui.messages[0].text, expected);
      } else {
        EXPECT_TRUE(ui.messages.empty());
      }
      ASSERT_LT(n, 60);
    }
  }
}

}  // namespace
