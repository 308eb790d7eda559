// The INSEE files read through the program's own text reader, as the coding and the look-up
// lists read them: one item per line, the country names in their accents.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "platform/text_items.h"
#include "support/test_paths.h"

namespace {

QStringList allItems(const char* name) {
  platform::TextItemReader reader(QString::fromStdString((testsupport::binDir() / name).string()));
  QStringList items;
  while (!reader.atEnd()) items << reader.readTextItem();
  EXPECT_EQ(items.size(), reader.lineCount()) << name << ": one item per line";
  return items;
}

TEST(InseeFilesRead, CommunesGiveOneItemPerLineWithThreeParts) {
  const QStringList items = allItems("INSEE_COMMUNES.txt");
  ASSERT_GT(items.size(), 38000);
  for (const QString& item : items) ASSERT_EQ(item.split(';').size(), 3) << item.toStdString();
  EXPECT_TRUE(items.contains("SAINT-VIT;25;527"));
  EXPECT_TRUE(items.contains("AJACCIO;2A;004"));
}

TEST(InseeFilesRead, CountriesGiveOneUnquotedLinePerCountryInTheirAccents) {
  const QStringList items = allItems("INSEE_PAYS.txt");
  ASSERT_GT(items.size(), 190);
  EXPECT_EQ(items.front(), "99100 France");
  for (const QString& shown : {QString("99104 Suède"), QString("99352 Algérie"),
                               QString("99404 États-Unis"),
                               QString("99312 Congo, La République Démocratique Du")})
    EXPECT_TRUE(items.contains(shown)) << shown.toStdString();
}

}  // namespace
