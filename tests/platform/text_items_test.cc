#include "platform/text_items.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <filesystem>
#include <string>

#include "support/scripted_services.h"  // PrintTo(QString)
#include "support/test_paths.h"

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

QString write(const testsupport::TempDir& dir, const std::string& name, const std::string& bytes) {
  const fs::path path = dir.path() / name;
  QFile f(QString::fromStdString(path.string()));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return QString::fromStdString(path.string());
}

QStringList readAll(const QString& path) {
  platform::TextItemReader reader(path);
  QStringList items;
  while (!reader.atEnd()) items << reader.readTextItem();
  return items;
}

struct ItemCase {
  const char* what;
  std::string bytes;
  QStringList items;
  int lines;
};

TEST(TextItemReader, CutsItemsAtCommasAndLineEnds) {
  const ItemCase cases[] = {
      {"commas", "Dupont,Jean,CM1\r\n", {"Dupont", "Jean", "CM1"}, 1},
      {"quoted commas", "\"Dupont, Jean\",CM1\r\n", {"Dupont, Jean", "CM1"}, 1},
      {"blanks before", "  Dupont,\t  Jean\r\n", {"Dupont", "Jean"}, 1},
      {"blanks after an unquoted item", "Dupont  ,Jean \t\r\n", {"Dupont", "Jean"}, 1},
      {"blanks inside quotes", "\"  Jean  \"\r\n", {"  Jean  "}, 1},
      {"text after the closing quote", "\"Dupont\" Jean;CM1 ,x\r\n", {"Dupont Jean;CM1", "x"}, 1},
      {"comma then blank, semicolons stay", "Dupont, Jean;CM1\r\n", {"Dupont", "Jean;CM1"}, 1},
      {"separators are not the reader's", "Dupont;;CM1;\r\n", {"Dupont;;CM1;"}, 1},
      {"empty line", "a\r\n\r\nb\r\n", {"a", "", "b"}, 3},
      {"blank line", "a\r\n   \r\nb\r\n", {"a", "", "b"}, 3},
      {"LF alone", "a\nb\n", {"a", "b"}, 2},
      {"CR alone", "a\rb\r", {"a", "b"}, 2},
      {"no line end at the end", "a\r\nb", {"a", "b"}, 2},
      {"comma before a line end", "a,\r\nb", {"a", "", "b"}, 2},
      {"comma at the end of the file", "a,", {"a", ""}, 1},
      {"two commas", "a,,b", {"a", "", "b"}, 1},
      {"empty file", "", {}, 0},
      {"one line end", "\r\n", {""}, 1},
      {"quotes across a line end", "\"a\r\nb\",c\r\n", {"a\r\nb", "c"}, 2},
      {"quote never closed", "\"abc,d\r\ne\r\n", {"abc,d", "e"}, 2},
      {"empty quotes", "\"\",x", {"", "x"}, 1},
  };
  testsupport::TempDir dir;
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = write(dir, "list.txt", c.bytes);
    EXPECT_THAT(readAll(path), ElementsAreArray(c.items));
    EXPECT_EQ(platform::TextItemReader(path).lineCount(), c.lines);
  }
}

TEST(TextItemReader, AfterTheLastItemReturnsEmptyTexts) {
  testsupport::TempDir dir;
  platform::TextItemReader reader(write(dir, "one.txt", "seul\r\n"));
  EXPECT_EQ(reader.readTextItem(), "seul");
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.readTextItem(), "");
  EXPECT_TRUE(reader.atEnd());
}

TEST(TextItemReader, ReadsUtf8AndWindows1252FilesOfTheSameNames) {
  const QStringList names = {QStringLiteral("Hélène;Bénédicte"), QStringLiteral("François;Chloé"), QStringLiteral("Cœur;Père Noël"),
                             QStringLiteral("Zoé;Ève")};
  const std::string utf8 = "Hélène;Bénédicte,François;Chloé\r\nCœur;Père Noël\r\nZoé;Ève\r\n";
  const std::string cp1252 =
      "H\xE9l\xE8ne;B\xE9n\xE9" "dicte,Fran\xE7ois;Chlo\xE9\r\nC\x9C" "ur;P\xE8re No\xEBl\r\nZo\xE9;\xC8ve\r\n";
  const struct {
    const char* what;
    std::string bytes;
  } files[] = {
      {"UTF-8", utf8},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8},
      {"Windows-1252", cp1252},
  };
  testsupport::TempDir dir;
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    EXPECT_THAT(readAll(write(dir, "noms.txt", f.bytes)), ElementsAreArray(names));
  }
}

TEST(TextItemReader, DecidesTheCodingOncePerFile) {
  const struct {
    const char* what;
    std::string bytes;
    QStringList items;
  } cases[] = {
      // One byte that is not UTF-8 makes the whole file Windows-1252, the valid-looking pairs too.
      {"mostly UTF-8 with one stray byte", "\xC3\xA9" "cole\r\nNo\xEBl\r\n", {QStringLiteral("Ã©cole"), QStringLiteral("Noël")}},
      {"ASCII with a byte-order mark", "\xEF\xBB\xBF" "Dupont,Jean\r\n", {"Dupont", "Jean"}},
      {"euro and oe ligature", "\x80;\x9C\r\n", {QStringLiteral("€;œ")}},
      {"bytes Windows-1252 leaves undefined", "a\x81\x8D\r\n", {QStringLiteral("a\u0081\u008D")}},
  };
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT(readAll(write(dir, "x.txt", c.bytes)), ElementsAreArray(c.items));
  }
}

TEST(TextItemReader, AFileThatCannotBeReadNamesItself) {
  testsupport::TempDir dir;
  const QString missing = QString::fromStdString((dir.path() / "absent.txt").string());
  const QString folder = QString::fromStdString(dir.path().string());
  for (const QString& path : {missing, folder}) {
    try {
      platform::TextItemReader reader(path);
      ADD_FAILURE() << "no error for " << path.toStdString();
    } catch (const platform::FileError& e) {
      EXPECT_THAT(e.what(), HasSubstr(path.toStdString()));
      EXPECT_TRUE(e.message().startsWith(QStringLiteral("Le fichier")));
    }
  }
}

}  // namespace
