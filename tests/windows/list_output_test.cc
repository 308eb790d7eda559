/*
 * Tests the list output built from field names and a text grid: a list file with semicolon
 * separators and a clipboard text with tab separators, both with CRLF line ends and quoting of
 * awkward values. They also test conversion to and from the Windows-1252 code page, the extension
 * added to a list file's path, and the file write. The write must replace a file whole, keep the
 * previous content when the disk fills, and refuse a symbolic link.
 */
#include "editor/list_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>

#include "jet/file/durable_file.h"
#include "platform/safe_write.h"
#include "support/scripted_services.h"  // PrintTo(QString)
#include "support/test_paths.h"

namespace editor {
namespace {

class ListOutputTest : public ::testing::Test {
 protected:
  // Three field names and two records. The second record's middle value is a single space, so the
  // padding around separators shows in the expected texts.
  void SetUp() override {
    names_[0] = QStringLiteral("nom");
    names_[1] = QStringLiteral("prénom");
    names_[2] = QStringLiteral("ville");
    const char* rows[][3] = {{"DUPONT", "Léa", "Paris"}, {"O'BRIEN", " ", "L'Haÿ-les-Roses"}};
    for (int r = 0; r < 2; ++r)
      for (int f = 0; f < 3; ++f) grid_.at(r, f) = QString::fromUtf8(rows[r][f]);
  }
  // The source points at the fixture's own names and grid, so a value changed in a test after
  // SetUp is what gets written. The fields are column indices and the count takes records from the
  // top.
  ListSource source(std::vector<int> fields, int rows) { return ListSource{&names_, &grid_, std::move(fields), rows}; }

  std::array<QString, app::kGridFields> names_{};
  app::TextGrid grid_;
};

TEST_F(ListOutputTest, ListFileHasHeaderWithSemicolonsAndRecordsWithSpacedSeparators) {
  // Header names are followed by ";" alone, record values by " ; ". The lone-space value of the
  // second record therefore gives "   ; ": its own space plus the separator's two.
  EXPECT_EQ(listFileText(source({0, 1}, 2)),
            QStringLiteral("nom;prénom;\r\nDUPONT ; Léa ; \r\nO'BRIEN ;   ; \r\n"));
  // No record: the header alone. No field: an empty header line and empty record lines.
  EXPECT_EQ(listFileText(source({0, 2}, 0)), QStringLiteral("nom;ville;\r\n"));
  EXPECT_EQ(listFileText(source({}, 2)), QStringLiteral("\r\n\r\n\r\n"));
}

// Header names and values alike end with a tab. With no field, each line, header included, is an
// empty line.
TEST_F(ListOutputTest, ClipboardTextEndsEveryItemWithATab) {
  EXPECT_EQ(clipboardText(source({0, 2}, 2)),
            QStringLiteral("nom\tville\t\r\nDUPONT\tParis\t\r\nO'BRIEN\tL'Haÿ-les-Roses\t\r\n"));
  EXPECT_EQ(clipboardText(source({}, 1)), QStringLiteral("\r\n\r\n"));
  EXPECT_EQ(clipboardText(source({0}, 0)), QStringLiteral("nom\t\r\n"));
}

// The list file quotes a value holding ";", a double quote or CRLF, doubling inner quotes. A tab
// is plain there. In the clipboard it is the tab-holding value that gets quoted.
TEST_F(ListOutputTest, ValuesHoldingTheSeparatorAQuoteOrALineBreakAreQuoted) {
  grid_.at(0, 0) = QStringLiteral("a;b");
  grid_.at(0, 1) = QStringLiteral("dit \"Lolo\"");
  grid_.at(0, 2) = QStringLiteral("ligne1\r\nligne2");
  grid_.at(1, 0) = QStringLiteral("tab\there");
  EXPECT_EQ(listFileText(source({0, 1, 2}, 2)),
            QStringLiteral("nom;prénom;ville;\r\n\"a;b\" ; \"dit \"\"Lolo\"\"\" ; \"ligne1\r\nligne2\" ; \r\n"
                           "tab\there ;   ; L'Haÿ-les-Roses ; \r\n"));
  // In the clipboard the tab is the separator and the semicolon is plain text.
  EXPECT_EQ(clipboardText(source({0}, 2)), QStringLiteral("nom\t\r\na;b\t\r\n\"tab\there\"\t\r\n"));
}

// A character outside the code page becomes one question mark, even one stored as two UTF-16
// units.
TEST(Windows1252Test, EncodesTheCodePageAndQuestionMarksTheRest) {
  EXPECT_EQ(toWindows1252(QStringLiteral("é€œŸ«»ÿ")), QByteArray("\xE9\x80\x9C\x9F\xAB\xBB\xFF"));
  EXPECT_EQ(toWindows1252(QStringLiteral("Ωx😀")), QByteArray("?x?"));
  EXPECT_EQ(fromWindows1252(QByteArray("\xE9\x80\x9C")), QStringLiteral("é€œ"));
}

// Only the ticked extension counts: with both ticked, ".rtf" wins, and a name already ending in
// ".csv" still gets one more.
TEST(ListFilePathTest, AddsTheTickedExtensionEvenAfterTheSameOne) {
  EXPECT_EQ(listFilePath(QStringLiteral("/t/liste"), false, false), QStringLiteral("/t/liste"));
  EXPECT_EQ(listFilePath(QStringLiteral("/t/liste"), true, false), QStringLiteral("/t/liste.csv"));
  EXPECT_EQ(listFilePath(QStringLiteral("/t/liste"), false, true), QStringLiteral("/t/liste.rtf"));
  EXPECT_EQ(listFilePath(QStringLiteral("/t/liste"), true, true), QStringLiteral("/t/liste.rtf"));
  EXPECT_EQ(listFilePath(QStringLiteral("/t/liste.csv"), true, false), QStringLiteral("/t/liste.csv.csv"));
}

TEST(WriteListFileTest, ReplacesAFileWholeAndReportsAPlaceItCannotWrite) {
  testsupport::TempDir dir;
  const QString path = QString::fromStdString((dir.path() / "liste.csv").string());
  QString error;
  // The shorter second text must replace the first whole. The bytes read back show the text is
  // stored in the code page, one byte per accented letter, not in UTF-8.
  ASSERT_TRUE(writeListFile(path, QStringLiteral("une longue première version\r\n"), &error));
  ASSERT_TRUE(writeListFile(path, QStringLiteral("é\r\n"), &error));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("\xE9\r\n"));

  EXPECT_FALSE(writeListFile(QString::fromStdString((dir.path() / "absent" / "l.csv").string()), QStringLiteral("x"),
                             &error));
  EXPECT_EQ(error, QStringLiteral("le dossier est introuvable"));

  // Finding 1: a full disk at the write or at the flush keeps the previous list whole.
  for (const bool atSync : {false, true}) {
    // The plan fails the first write, or the first flush, with ENOSPC. It is removed right after
    // the call so the later reads and writes run without faults.
    jet::FaultPlan faults;
    (atSync ? faults.failSync : faults.failWrite) = 1;
    faults.error = ENOSPC;
    platform::setWriteFaults(&faults);
    // Content unlike the stored file, so finding the old bytes intact proves no part of it was
    // kept.
    EXPECT_FALSE(writeListFile(path, QString(5000, u'n'), &error));
    platform::setWriteFaults(nullptr);
    EXPECT_EQ(error, QStringLiteral("le disque est plein"));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("\xE9\r\n"));
  }
  // Finding 2: a link planted at the name is refused, nothing written where it leads.
  const std::filesystem::path outside = dir.path() / "dehors.csv";
  // The link's target does not exist. Refusing must create no file there, and the folder listing
  // shows that no other file, hidden or not, is left behind.
  std::filesystem::create_symlink(outside, dir.path() / "lien.csv");
  EXPECT_FALSE(writeListFile(QString::fromStdString((dir.path() / "lien.csv").string()), QStringLiteral("x"), &error));
  EXPECT_THAT(error.toStdString(), ::testing::HasSubstr("lien symbolique"));
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_THAT(QDir(QString::fromStdString(dir.path().string())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
              ::testing::UnorderedElementsAre(QStringLiteral("liste.csv"), QStringLiteral("lien.csv")));
}

}  // namespace
}  // namespace editor
