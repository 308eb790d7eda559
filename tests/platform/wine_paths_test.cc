#include "platform/wine_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "jet/util/error.h"
#include "platform/drive_error.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::Field;

namespace {

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }
QString canonical(const QString& p) { return QFileInfo(p).canonicalFilePath(); }

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  QFile f(q(p));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// A Wine prefix as Wine lays it out: dosdevices/c: -> ../drive_c, d: -> a data folder,
// plus the raw-device and serial-port entries that are not drives.
class WinePrefixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = tmp_.path() / "prefix";
    fs::create_directories(prefix_ / "dosdevices");
    fs::create_directories(prefix_ / "drive_c");
    fs::create_directories(tmp_.path() / "data");
    fs::create_directory_symlink("../drive_c", prefix_ / "dosdevices" / "c:");
    fs::create_directory_symlink(tmp_.path() / "data", prefix_ / "dosdevices" / "d:");
    fs::create_symlink("/dev/null", prefix_ / "dosdevices" / "c::");
    fs::create_symlink("/dev/null", prefix_ / "dosdevices" / "com1");
    touch(prefix_ / "drive_c" / "Orvaline" / "orvaline.mdb");
    touch(prefix_ / "drive_c" / "École" / "liste.txt");
    env_.emplace("WINEPREFIX", prefix_.string());
  }
  QString driveC(const std::string& rest) { return canonical(q(prefix_ / "drive_c" / rest)); }

  testsupport::TempDir tmp_;
  fs::path prefix_;
  std::optional<ScopedEnv> env_;
};

TEST_F(WinePrefixTest, ResolvesEachComponentWithoutRegardToCase) {
  const QString want = driveC("Orvaline/orvaline.mdb");
  for (const char* dos : {"c:\\ORVALINE\\ORVALINE.MDB", "C:\\orvaline\\Orvaline.mdb",
                          "c:/Orvaline/orvaline.mdb", "c:\\\\ORVALINE\\\\orvaline.MDB",
                          "c:ORVALINE\\ORVALINE.MDB"}) {
    QString got = platform::resolveDosPath(QString::fromUtf8(dos));
    EXPECT_TRUE(QFileInfo::exists(got)) << dos << " -> " << got.toStdString();
    EXPECT_EQ(canonical(got), want) << dos;
  }
  // Case folding goes beyond ASCII: Wine matches "ÉCOLE" to "École".
  EXPECT_EQ(canonical(platform::resolveDosPath(QStringLiteral("c:\\ÉCOLE\\LISTE.TXT"))),
            driveC("École/liste.txt"));
}

TEST_F(WinePrefixTest, MissingComponentsKeepTheirSpelling) {
  // A base still to be created: its existing folders are matched, the rest is kept as typed.
  QString got = platform::resolveDosPath(QStringLiteral("c:\\ORVALINE\\Nouveau\\Base.MDB"));
  EXPECT_TRUE(got.endsWith(QStringLiteral("/Orvaline/Nouveau/Base.MDB"))) << got.toStdString();
  EXPECT_EQ(canonical(QFileInfo(got).path().chopped(QStringLiteral("/Nouveau").size())),
            driveC("Orvaline"));
  // Below a missing folder nothing is matched even if a like-named entry exists elsewhere.
  got = platform::resolveDosPath(QStringLiteral("c:\\Absent\\ORVALINE"));
  EXPECT_TRUE(got.endsWith(QStringLiteral("/Absent/ORVALINE"))) << got.toStdString();
}

TEST_F(WinePrefixTest, ExactSpellingWinsOverOtherCase) {
  touch(prefix_ / "drive_c" / "Base" / "x");
  touch(prefix_ / "drive_c" / "BASE" / "y");
  EXPECT_EQ(canonical(platform::resolveDosPath(QStringLiteral("c:\\BASE\\y"))), driveC("BASE/y"));
  EXPECT_EQ(canonical(platform::resolveDosPath(QStringLiteral("c:\\Base\\x"))), driveC("Base/x"));
}

TEST_F(WinePrefixTest, PathsWithoutDriveLetterOrShareAreLeftAlone) {
  for (const char* p : {"/tmp/ORVALINE.MDB", "relative\\name.mdb", "", "//server/share/a.mdb", "\\\\?\\c:\\x",
                        "\\\\.\\COM1", "1:\\x"}) {
    EXPECT_EQ(platform::resolveDosPath(QString::fromUtf8(p)), QString::fromUtf8(p)) << p;
  }
}

TEST_F(WinePrefixTest, DriveListShowsThePrefixLettersOnly) {
  auto drives = platform::driveList();
  EXPECT_THAT(drives, ElementsAre(Field(&platform::Drive::name, QStringLiteral("c:")),
                                  Field(&platform::Drive::name, QStringLiteral("d:"))));
  EXPECT_EQ(canonical(platform::driveRoot(QStringLiteral("C:"))), canonical(q(prefix_ / "drive_c")));
  EXPECT_EQ(canonical(platform::driveRoot(QStringLiteral("d:\\"))), canonical(q(tmp_.path() / "data")));
  EXPECT_EQ(platform::driveOf(q(prefix_ / "drive_c" / "Orvaline")), QStringLiteral("c:"));
  EXPECT_EQ(platform::driveOf(q(tmp_.path() / "data")), QStringLiteral("d:"));
  EXPECT_EQ(platform::driveOf(q(tmp_.path())), QString());
}

TEST_F(WinePrefixTest, UnreadableDriveRaisesError68) {
  // d: whose folder has gone (an unplugged key), and a letter the prefix does not have.
  fs::remove(tmp_.path() / "data");
  for (const char* drive : {"d:", "z:", "c::"}) {
    try {
      platform::driveRoot(QString::fromUtf8(drive));
      ADD_FAILURE() << drive << " should not be ready";
    } catch (const jet::Error& e) {
      EXPECT_EQ(e.number(), 68) << drive;
      EXPECT_THAT(e.what(), ::testing::HasSubstr(platform::kDriveNotReadyText));
    }
  }
}

TEST(WinePrefix, DefaultsToDotWineInHome) {
  testsupport::TempDir home;
  ScopedEnv h("HOME", home.path().string());
  for (std::optional<std::string> value : {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScopedEnv w("WINEPREFIX", value);
    EXPECT_EQ(platform::winePrefix(), q(home.path() / ".wine"));
  }
  ScopedEnv w("WINEPREFIX", std::nullopt);
  fs::create_directories(home.path() / ".wine" / "drive_c" / "LISEBEL");
  fs::create_directories(home.path() / ".wine" / "dosdevices");
  fs::create_directory_symlink("../drive_c", home.path() / ".wine" / "dosdevices" / "c:");
  EXPECT_EQ(canonical(platform::resolveDosPath(QStringLiteral("c:\\lisebel"))),
            canonical(q(home.path() / ".wine" / "drive_c" / "LISEBEL")));
}

TEST(WinePrefix, WithoutPrefixTheDriveListShowsMountedVolumes) {
  testsupport::TempDir tmp;
  ScopedEnv w("WINEPREFIX", (tmp.path() / "no-prefix").string());
  auto drives = platform::driveList();
  ASSERT_FALSE(drives.empty());
  EXPECT_THAT(drives, ::testing::Contains(Field(&platform::Drive::name, QStringLiteral("/"))));
  EXPECT_EQ(platform::driveRoot(QStringLiteral("/")), QStringLiteral("/"));
  EXPECT_FALSE(platform::driveOf(q(tmp.path())).isEmpty());
  // Letters mean nothing here: no drive list entry can give them.
  EXPECT_THROW(platform::driveRoot(QStringLiteral("c:")), jet::Error);
  // A path with a letter still resolves to where the default prefix would put it.
  EXPECT_EQ(platform::resolveDosPath(QStringLiteral("c:\\ORVALINE\\ORVALINE.MDB")),
            q(tmp.path() / "no-prefix" / "dosdevices" / "c:" / "ORVALINE" / "ORVALINE.MDB"));
}

}  // namespace

namespace {

TEST(DriveNotReady, IsShownWithItsTitleAndTheErrorIcon) {
  testsupport::ScriptedServices ui;
  platform::showDriveNotReady();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, QStringLiteral("Lecteur non prêt. Veuillez réessayer."));
  EXPECT_EQ(ui.messages[0].title, QStringLiteral("Erreur de lecteur"));
  EXPECT_EQ(ui.messages[0].buttons, platform::Buttons::Ok);
  EXPECT_EQ(ui.messages[0].icon, platform::Icon::Critical);
}

}  // namespace

namespace {

TEST_F(WinePrefixTest, ShowsLocalPathsInDriveLetterForm) {
  const struct {
    QString local;
    QString shown;
  } cases[] = {
      {q(prefix_ / "drive_c" / "Orvaline" / "orvaline.mdb"), QStringLiteral("c:\\Orvaline\\orvaline.mdb")},
      {q(prefix_ / "drive_c"), QStringLiteral("c:\\")},
      {q(prefix_ / "dosdevices" / "c:" / "École" / "liste.txt"), QStringLiteral("c:\\École\\liste.txt")},
      {q(tmp_.path() / "data"), QStringLiteral("d:\\")},
      // Still to be created: placed by its existing folder, named as given.
      {q(prefix_ / "drive_c" / "Orvaline" / "Nouveau" / "Base.mdb"), QStringLiteral("c:\\Orvaline\\Nouveau\\Base.mdb")},
      {QStringLiteral("c:/ORVALINE/ORVALINE.MDB"), QStringLiteral("c:\\ORVALINE\\ORVALINE.MDB")},
      {QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::dosPath(c.local), c.shown) << c.local.toStdString();

  // On no drive of the prefix: z:, the whole file system.
  const QString outside = canonical(q(tmp_.path())) + QStringLiteral("/liste.txt");
  EXPECT_EQ(platform::dosPath(outside), QStringLiteral("z:") + QString(outside).replace(u'/', u'\\'));

  // What is shown leads back to the same file.
  const QString local = driveC("École/liste.txt");
  EXPECT_EQ(canonical(platform::resolveDosPath(platform::dosPath(local))), local);
}

// A share of the school's server, as Wine maps it: dosdevices/unc/<server>/<share> is the
// share's folder (a mount point), and "\\ecole\partage\..." paths lead there, without regard to
// case, and are shown back as the user typed them.
TEST_F(WinePrefixTest, SharePathsLeadToTheSharesFolderAndAreShownAsTyped) {
  const fs::path share = tmp_.path() / "montage-partage";
  touch(share / "Orvaline" / "orvaline.mdb");
  fs::create_directories(prefix_ / "dosdevices" / "unc" / "ecole");
  fs::create_directory_symlink(share, prefix_ / "dosdevices" / "unc" / "ecole" / "partage");
  const QString base = canonical(q(share / "Orvaline" / "orvaline.mdb"));

  for (const char* typed : {"\\\\ecole\\partage\\ORVALINE\\ORVALINE.MDB", "\\\\ECOLE\\Partage\\orvaline\\orvaline.mdb",
                            "\\\\ecole\\partage/Orvaline/orvaline.mdb"}) {
    EXPECT_EQ(canonical(platform::resolveDosPath(QString::fromUtf8(typed))), base) << typed;
    EXPECT_EQ(platform::dosPath(QString::fromUtf8(typed)), QString::fromUtf8(typed).replace(u'/', u'\\')) << typed;
  }
  // A base still to be made on the share keeps its spelling below what exists.
  EXPECT_TRUE(platform::resolveDosPath(QStringLiteral("\\\\ecole\\partage\\Nouveau\\Base.mdb"))
                  .endsWith(QStringLiteral("/partage/Nouveau/Base.mdb")));

  // The share is among the drives, after the letters; a local path on it is named by it, not
  // by z:, and the share's own folder by the share alone.
  const std::vector<platform::Drive> drives = platform::driveList();
  EXPECT_THAT(drives, ElementsAre(Field(&platform::Drive::name, QStringLiteral("c:")),
                                  Field(&platform::Drive::name, QStringLiteral("d:")),
                                  Field(&platform::Drive::name, QStringLiteral("\\\\ecole\\partage"))));
  EXPECT_EQ(platform::dosPath(base, drives), QStringLiteral("\\\\ecole\\partage\\Orvaline\\orvaline.mdb"));
  EXPECT_EQ(platform::dosPath(q(share), drives), QStringLiteral("\\\\ecole\\partage"));
  EXPECT_EQ(canonical(platform::driveRoot(QStringLiteral("\\\\ecole\\partage"))), canonical(q(share)));
  EXPECT_EQ(canonical(platform::resolveDosPath(platform::dosPath(base, drives))), base);

  // A share the prefix does not know leads nowhere: opening it says the file is missing.
  EXPECT_FALSE(QFileInfo::exists(platform::resolveDosPath(QStringLiteral("\\\\autre\\partage\\ORVALINE.MDB"))));
}

TEST(WinePrefix, WithoutPrefixPathsAreShownAsTheyAre) {
  testsupport::TempDir tmp;
  ScopedEnv w("WINEPREFIX", (tmp.path() / "no-prefix").string());
  EXPECT_EQ(platform::dosPath(QStringLiteral("/home/école/liste.txt")), QStringLiteral("/home/école/liste.txt"));
}

}  // namespace
