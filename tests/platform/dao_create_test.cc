// DAO's CreateDatabase: a new base holds the system tables only, opens like any other, and
// never replaces a file.
#include <gtest/gtest.h>

#include <QString>
#include <fstream>

#include "jet/util/error.h"
#include "platform/dao.h"
#include "support/test_paths.h"

TEST(DaoCreate, NewEmptyBaseOfEitherVersion) {
  testsupport::TempDir dir;
  for (bool jet3 : {true, false}) {
    SCOPED_TRACE(jet3 ? "Jet3" : "Jet4");
    const QString path = QString::fromStdString((dir.path() / (jet3 ? "v3.mdb" : "v4.mdb")).string());
    auto db = dao::Database::create(path, jet3);
    ASSERT_TRUE(db);
    std::vector<QString> names;
    for (const dao::TableDefInfo& t : db->tableDefs()) {
      names.push_back(t.name);
      EXPECT_NE(t.attributes & 0x80000002u, 0u) << t.name.toStdString();  // system tables
    }
    EXPECT_EQ(names, (std::vector<QString>{"MSysObjects", "MSysACEs", "MSysQueries", "MSysRelationships"}));
    db->close();

    int number = 0;
    try {
      dao::Database::create(path, jet3);
    } catch (const jet::Error& e) {
      number = e.number();
    }
    EXPECT_EQ(number, jet::kFileExists);
  }
}
