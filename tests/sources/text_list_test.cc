// Lists read into the shared records without a window: the cut on the separator, and lists
// longer than the shared records hold.
#include "sources/text_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "app/shared_state.h"
#include "support/scripted_services.h"  // PrintTo(QString)
#include "support/test_paths.h"

namespace {

using ::testing::ElementsAreArray;

TEST(TextList, SplitsOnEveryOccurrenceOfTheSeparator) {
  const struct {
    const char* item;
    const char* separator;
    QStringList pieces;
  } cases[] = {
      {"Dupont;Jean;CM1", ";", {"Dupont", "Jean", "CM1"}},
      {";a;;b;", ";", {"", "a", "", "b", ""}},
      {" a ; b ", ";", {" a ", " b "}},
      {"aXYbxyc", "XY", {"a", "bxyc"}},
      {"Dupont;Jean", "", {"Dupont;Jean"}},
      {"", ";", {}},
      {"", "", {}},
  };
  for (const auto& c : cases)
    EXPECT_THAT(sources::splitItem(QString::fromUtf8(c.item), QString::fromUtf8(c.separator)),
                ElementsAreArray(c.pieces))
        << c.item << " / " << c.separator;
}

TEST(TextList, AFolderOfMoreFilesThanTheRecordsHoldIsCutAndSaysSo) {
  app::resetShared();
  app::shared().rowCount = 5001;  // a full list before: cleared within the grid
  app::shared().activeBase.lastFieldIndex = 100;
  app::shared().dataGrid.at(5000, 100) = "ancien";
  QStringList names;
  for (int i = 0; i < 5004; ++i) names << QStringLiteral("f%1.txt").arg(i, 5, 10, QChar(u'0'));
  const sources::ListLoad loaded = sources::loadNameList(names);
  EXPECT_EQ(loaded.items.size(), 5001);
  EXPECT_EQ(loaded.itemsLeftOut, 3);
  EXPECT_EQ(app::shared().rowCount, 5001);
  EXPECT_EQ(app::shared().activeBase.lastFieldIndex, 1);
  EXPECT_EQ(app::shared().dataGrid.at(5000, 0), "f05000.txt");
  EXPECT_EQ(app::shared().dataGrid.at(5000, 100), "");
  EXPECT_EQ(loaded.capacityMessage(),
            "La liste compte 5004 éléments : seuls les 5001 premiers ont été chargés (3 laissés de côté).");
}

// Four pupils behind a quote left open are read as one item, as always, but the load says so.
TEST(TextList, AQuoteLeftOpenIsToldAfterTheLoad) {
  app::resetShared();
  testsupport::TempDir dir;
  const auto path = dir.path() / "classe.txt";
  std::ofstream(path, std::ios::binary) << "\"DUPONT;Jean\r\nMARTIN;Léa\r\nPETIT;Paul\r\nROUX;Max\r\n\"\r\n";
  const sources::ListLoad loaded = sources::loadTextList(QString::fromStdString(path.string()), QStringLiteral(";"));
  EXPECT_EQ(loaded.items.size(), 1);
  EXPECT_EQ(loaded.capacityMessage(),
            QStringLiteral("guillemet non fermé ouvert ligne 1 : les lignes 1 à 5 forment un seul élément"));
}

}  // namespace
