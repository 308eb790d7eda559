// Lists read into the shared records without a window: the cut on the separator, and lists
// longer than the shared records hold.
#include "sources/text_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "app/shared_state.h"
#include "support/bounded_child.h"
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

// Finding 4: a list of separators alone stays within a small multiple of its size, its fields
// past the grid's counted and said; before, 63 MB of ";" took 1.9 GB and ended the program
// with std::bad_alloc under a 1.5 GB limit.
TEST(TextList, AListOfSeparatorsAloneStaysWithinASmallMultipleOfItsSize) {
  if (!testsupport::kMemoryLimitsHold) GTEST_SKIP() << "memory limits do not hold under a sanitizer";
  app::resetShared();
  testsupport::TempDir dir;
  const auto path = dir.path() / "separateurs.txt";
  constexpr size_t kSize = 63u << 20;
  std::ofstream(path, std::ios::binary) << std::string(kSize, ';');
  const int exit = testsupport::exitWithin(8 * kSize, [&] {
    const sources::ListLoad loaded = sources::loadTextList(QString::fromStdString(path.string()), QStringLiteral(";"));
    const bool counted = loaded.items.size() == 1 && loaded.fieldsLeftOut == static_cast<int>(kSize + 1) - sources::kListFields;
    return counted && loaded.capacityMessage().contains(QStringLiteral("seuls les 100 premiers champs")) ? 0 : 1;
  });
  EXPECT_EQ(exit, 0);
}

}  // namespace
