// quillon-mdb import: CSV records appended field by field, each refusal reported with its
// Jet number and line, and the count appended.
#include <gtest/gtest.h>

#include <fstream>

#include "jet/create.h"
#include "jet/database.h"
#include "support/test_paths.h"

namespace {

using namespace jet;

TEST(ImportCommand, AppendsRecordsAndReportsEachRefusal) {
  const auto tool = testsupport::binDir() / "quillon-mdb";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "quillon-mdb is not built";
  testsupport::TempDir dir;
  const auto base = dir.path() / "ECOLE.MDB";
  TableSpec t;
  t.name = "enfants";
  auto column = [&](const char* name, ColumnType type, uint16_t size = 0) -> ColumnSpec& {
    t.columns.emplace_back();
    t.columns.back().name = name;
    t.columns.back().type = type;
    t.columns.back().size = size;
    return t.columns.back();
  };
  column("nomenfants", ColumnType::Text, 30).required = true;
  column("numero", ColumnType::Integer);
  column("naissance", ColumnType::DateTime);
  IndexSpec unique;
  unique.name = "numero";
  unique.columns = {{"numero", true}};
  unique.unique = true;
  t.indexes = {unique};
  createDatabase(base.string(), Version::Jet3, {t});

  const auto csv = dir.path() / "eleves.csv";
  std::ofstream(csv) << "\xEF\xBB\xBFnom,numero,naissance\r\n"
                        "\"D'Alembert, Éloïse\",1,03/02/2015\r\n"
                        "N'Diaye,2,31/02/2015\r\n"   // no such day: field refused, record kept
                        "Jean-Noël,1,\r\n"           // number 1 again: record refused
                        ",3,\r\n"                    // required name missing: record refused
                        "\"Dupont \"\"Jo\"\"\",4,01/09/2016\r\n";
  const auto out = testsupport::run(testsupport::shellQuote(tool.string()) + " import " +
                                    testsupport::shellQuote(base.string()) + " enfants " +
                                    testsupport::shellQuote(csv.string()));
  EXPECT_EQ(out.status, 1) << out.err;  // some records were refused
  EXPECT_NE(out.out.find("3 enregistrement(s) ajouté(s), 2 refusé(s)"), std::string::npos) << out.out;
  EXPECT_NE(out.err.find("ligne 3, champ 2 (naissance) : erreur 3421"), std::string::npos) << out.err;
  EXPECT_NE(out.err.find("ligne 4 : enregistrement refusé : erreur 3022"), std::string::npos) << out.err;
  EXPECT_NE(out.err.find("ligne 5 : enregistrement refusé : erreur 3314"), std::string::npos) << out.err;

  auto db = Database::open(base.string());
  const auto rows = db->readAll(*db->table("enfants"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], Value(std::string("D'Alembert, Éloïse")));
  EXPECT_TRUE(isNull(rows[1][2]));
  EXPECT_EQ(rows[2][0], Value(std::string("Dupont \"Jo\"")));
  if (testsupport::haveCommand("mdb-export")) {
    const auto exported = testsupport::run("mdb-export " + testsupport::shellQuote(base.string()) + " enfants");
    EXPECT_EQ(exported.status, 0);
    EXPECT_NE(exported.out.find("N'Diaye"), std::string::npos);
  }
}

}  // namespace
