/*
 * Tests platform::TextItemReader, which reads a file into text items cut at commas and line ends,
 * keeps quoted text whole, picks one text coding per file, counts lines, records notes on quotes
 * left open, and refuses with FileError any path it cannot or should not read. Each test writes
 * raw bytes to a temporary file with write, then drains a fresh reader through atEnd and
 * readTextItem, directly or by readAll. A reader is used from its constructor onward, since that
 * is where unreadable, special or oversized files throw.
 */
#include "platform/text_items.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/scripted_services.h"  // PrintTo(QString)
#include "support/test_paths.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// Writes the bytes unchanged to name inside dir, truncating any earlier file of that name, and
// returns its path; a failed open is only a non-fatal expectation, so the test carries on.
QString write(const testsupport::TempDir& dir, const std::string& name, const std::string& bytes) {
  const fs::path path = dir.path() / name;
  QFile f(QString::fromStdString(path.string()));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return QString::fromStdString(path.string());
}

// The item count rests on atEnd turning true right after the last item; if it lagged, an extra
// empty item would be appended.
QStringList readAll(const QString& path) {
  platform::TextItemReader reader(path);
  QStringList items;
  while (!reader.atEnd()) items << reader.readTextItem();
  return items;
}

// One table row: a trace label, the file's bytes, the items expected in order, and the lineCount
// expected for the same bytes.
struct ItemCase {
  const char* what;
  std::string bytes;
  QStringList items;
  int lines;
};

// Items and lines are counted apart: "a,\r\nb" gives a, "", b in 2 lines, the empty item coming
// from the comma; an empty file gives no item and 0 lines, while a lone "\r\n" gives one empty
// item in 1 line.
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
    // Every case reuses the same file name, so each write replaces the previous case's bytes;
    // lineCount is taken from a second reader opened on that path.
    const QString path = write(dir, "list.txt", c.bytes);
    EXPECT_THAT(readAll(path), ElementsAreArray(c.items));
    EXPECT_EQ(platform::TextItemReader(path).lineCount(), c.lines);
  }
}

// Reading past the end neither throws nor moves atEnd back: it yields empty text each time.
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
  // All three byte strings must yield the same four items; the semicolons stay inside the items
  // and only the commas and line ends cut.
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

// The coding is chosen from the file as a whole, so one case's items depend on bytes in another of
// its lines.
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

// A missing file and a folder must both throw at construction; the error text must contain the
// path, and message() must begin with the expected French prefix.
TEST(TextItemReader, AFileThatCannotBeReadNamesItself) {
  testsupport::TempDir dir;
  const QString missing = QString::fromStdString((dir.path() / "absent.txt").string());
  const QString folder = QString::fromStdString(dir.path().string());
  for (const QString& path : {missing, folder}) {
    try {
      platform::TextItemReader reader(path);
      // Reached only if the constructor did not throw for this path.
      ADD_FAILURE() << "no error for " << path.toStdString();
    } catch (const platform::FileError& e) {
      EXPECT_THAT(e.what(), HasSubstr(path.toStdString()));
      EXPECT_TRUE(e.message().startsWith(QStringLiteral("Le fichier")));
    }
  }
}

// A list saved as "Texte Unicode": UTF-16 behind its mark, in either byte order.
TEST(TextItemReader, ReadsUtf16ListsByTheirByteOrderMark) {
  // Each QChar is one UTF-16 code unit, split into its low and high byte; the little-endian copy
  // puts the low byte first after its mark, the big-endian copy the high byte first after its own.
  const QString text = QStringLiteral("DUPONT Jean,\"Zoé, Ève\"\r\nCŒUR Léa\r\n");
  std::string little = "\xFF\xFE", big = "\xFE\xFF";
  for (QChar c : text) {
    const char16_t u = c.unicode();
    little += static_cast<char>(u & 0xFF);
    little += static_cast<char>(u >> 8);
    big += static_cast<char>(u >> 8);
    big += static_cast<char>(u & 0xFF);
  }
  testsupport::TempDir dir;
  for (const std::string& bytes : {little, big}) {
    EXPECT_THAT(readAll(write(dir, "unicode.txt", bytes)),
                ElementsAre(QStringLiteral("DUPONT Jean"), QStringLiteral("Zoé, Ève"), QStringLiteral("CŒUR Léa")));
  }
}

// An open quote keeps taking lines up to the next quote, as it always did, and says so.
TEST(TextItemReader, AQuoteLeftOpenJoinsLinesAndSaysWhich) {
  testsupport::TempDir dir;
  platform::TextItemReader reader(write(dir, "classe.txt", "DUPONT Jean\r\n\"MARTIN Léa\r\nPETIT Paul\r\nDURAND Zoé\"\r\nROUX Max\r\n"));
  QStringList items;
  while (!reader.atEnd()) items << reader.readTextItem();
  EXPECT_THAT(items, ElementsAre(QStringLiteral("DUPONT Jean"), QStringLiteral("MARTIN Léa\r\nPETIT Paul\r\nDURAND Zoé"),
                                 QStringLiteral("ROUX Max")));
  EXPECT_THAT(reader.notes(),
              ElementsAre(QStringLiteral("guillemet non fermé ouvert ligne 2 : les lignes 2 à 4 forment un seul élément")));
  // Quotes closed on their own line say nothing.
  platform::TextItemReader fine(write(dir, "ok.txt", "\"a, b\",\"c\"\r\n\"d\"\r\n"));
  while (!fine.atEnd()) fine.readTextItem();
  EXPECT_THAT(fine.notes(), ::testing::IsEmpty());
}

// A FIFO, a device or a huge file is refused before anything is read: nothing blocks.
TEST(TextItemReader, RefusesWhatIsNoListBeforeReadingIt) {
  testsupport::TempDir dir;
  const fs::path fifo = dir.path() / "tube";
  // ASSERT stops the test here if the FIFO cannot be made, as nothing below would mean anything.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = dir.path() / "enorme.txt";
  {
    // The inner block closes the file before any reader looks at its size.
    std::FILE* f = std::fopen(big.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, platform::kLargestTextFile, SEEK_SET);  // a sparse file one byte too big
    std::fputc('x', f);
    std::fclose(f);
  }
  const std::pair<QString, const char*> cases[] = {
      {QString::fromStdString(fifo.string()), "n'est pas un fichier ordinaire"},
      {QStringLiteral("/dev/zero"), "n'est pas un fichier ordinaire"},
      {QString::fromStdString(big.string()), "fait plus de 64 Mo"},
  };
  // Each path must throw from the constructor itself, so opening the FIFO or /dev/zero must not
  // block; the error text must carry both the path and the reason.
  for (const auto& [path, why] : cases) {
    try {
      platform::TextItemReader reader(path);
      ADD_FAILURE() << "no error for " << path.toStdString();
    } catch (const platform::FileError& e) {
      EXPECT_THAT(e.what(), HasSubstr(path.toStdString()));
      EXPECT_THAT(e.what(), HasSubstr(why));
    }
  }
}

}  // namespace
