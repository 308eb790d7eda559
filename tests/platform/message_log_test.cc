// The log where the windowed Windows program puts Qt's messages: appended line by line, never
// through a link or into a file with other names, and bounded.
#include "platform/message_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <filesystem>
#include <fstream>

#include "support/test_paths.h"

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

TEST(MessageLog, AppendsTimedLinesAfterTheEarlierRunsAndStopsAtItsLimit) {
  testsupport::TempDir tmp;
  const fs::path path = tmp.path() / "quillon.log";
  writeFile(path, "séance d'avant\r\n");
  {
    auto log = platform::MessageLog::open(q(path), 400);
    ASSERT_NE(log, nullptr);
    log->write(QStringLiteral("avertissement : police « Segoe UI » absente"));
  }
  std::string text = testsupport::fileBytes(path);
  EXPECT_THAT(text, MatchesRegex("séance d'avant\r\n[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} avertissement : police « "
                                 "Segoe UI » absente\r\n"));

  // A run that keeps warning fills the log up to its limit, then says so once.
  {
    auto log = platform::MessageLog::open(q(path), 400);
    ASSERT_NE(log, nullptr);
    for (int i = 0; i < 50; ++i) log->write(QStringLiteral("avertissement : encore %1").arg(i));
  }
  text = testsupport::fileBytes(path);
  EXPECT_LE(text.size(), 400u);
  EXPECT_THAT(text, EndsWith("Journal plein : les messages suivants de cette session ne sont pas écrits.\r\n"));
  EXPECT_THAT(text, HasSubstr("séance d'avant"));

  // Past half its limit at start-up, the log starts again empty.
  auto log = platform::MessageLog::open(q(path), 400);
  ASSERT_NE(log, nullptr);
  log->write(QStringLiteral("nouvelle séance"));
  EXPECT_THAT(testsupport::fileBytes(path), MatchesRegex("[0-9-]{10} [0-9:]{8} nouvelle séance\r\n"));
}

TEST(MessageLog, NeverWritesThroughALinkOrIntoAFileWithOtherNames) {
  testsupport::TempDir tmp;
  const fs::path precious = tmp.path() / "précieux.txt";
  writeFile(precious, "à garder");
  const struct {
    const char* name;
    void (*plant)(const fs::path& target, const fs::path& at);
  } cases[] = {
      {"lien", [](const fs::path& target, const fs::path& at) { fs::create_symlink(target, at); }},
      {"lien-pendant", [](const fs::path& target, const fs::path& at) { fs::create_symlink(target.string() + "-absent", at); }},
      {"lien-physique", [](const fs::path& target, const fs::path& at) { fs::create_hard_link(target, at); }},
      {"dossier", [](const fs::path&, const fs::path& at) { fs::create_directory(at); }},
  };
  for (const auto& c : cases) {
    const fs::path at = tmp.path() / c.name;
    c.plant(precious, at);
    EXPECT_EQ(platform::MessageLog::open(q(at)), nullptr) << c.name;
  }
  EXPECT_EQ(testsupport::fileBytes(precious), "à garder");
  EXPECT_FALSE(fs::exists(tmp.path() / "précieux.txt-absent"));
}

TEST(MessageLog, QtsMessagesGoToTheLogOfTheFolderMadeForIt) {
  testsupport::TempDir tmp;
  const fs::path folder = tmp.path() / "Quillon";
  ASSERT_TRUE(platform::installMessageLog(q(folder)));
  qWarning("QFont::setPointSize: Point size <= 0 (%d)", 0);
  qInstallMessageHandler(nullptr);
  EXPECT_THAT(testsupport::fileBytes(folder / "quillon.log"),
              MatchesRegex("[0-9-]{10} [0-9:]{8} avertissement : QFont::setPointSize: Point size <= 0 \\(0\\)\r\n"));

  // A link planted where the folder goes: no log, and Qt's handler is left as it was.
  const fs::path elsewhere = tmp.path() / "ailleurs";
  fs::create_directory(elsewhere);
  fs::create_directory_symlink(elsewhere, tmp.path() / "Lien");
  EXPECT_FALSE(platform::installMessageLog(q(tmp.path() / "Lien")));
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
