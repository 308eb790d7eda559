// quillon-mdb import: CSV records appended field by field, each refusal reported with its
// Jet number and line, and the count appended.
#include <gtest/gtest.h>

#include <fstream>

#include "jet/create.h"
#include "jet/database.h"
#include "jet/table_appender.h"
#include "support/test_paths.h"
#include "writer_support.h"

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

namespace {

// The sample Orvaline and Lisebel bases (Jet 3, a unique Integer index and a text index
// each): hundreds of records appended, then read back by the engine and mdb-export, with
// every index matching the rows.
TEST(AppendToSamples, PupilsAndTitles) {
  const auto tool = testsupport::binDir() / "quillon-mdb";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "quillon-mdb is not built";
  testsupport::TempDir dir;
  const auto made = testsupport::run(testsupport::shellQuote(tool.string()) + " sample " +
                                     testsupport::shellQuote(dir.path().string()) + " --pupils 40");
  ASSERT_EQ(made.status, 0) << made.err;
  struct Case {
    const char* base;
    const char* table;
    int number;  // position of the unique Integer
  };
  for (const Case& c : {Case{"ORVALINE/ORVALINE.MDB", "enfants", 3}, Case{"LISEBEL/LISEBEL.MDB", "lisebel", 0}}) {
    SCOPED_TRACE(c.base);
    const auto base = dir.path() / c.base;
    size_t before = 0;
    {
      auto db = Database::open(base.string());
      before = db->readAll(*db->table(c.table)).size();
    }
    {
      auto session = WriteSession::open(base.string());
      auto t = session->table(c.table);
      for (int k = 0; k < 400; ++k) {
        t->addNew();
        t->setText(c.number, std::to_string(20000 + (k * 37) % 400));
        t->setText(c.number == 0 ? 1 : 0, "Zéphyrin-Aubépine " + std::to_string(k % 50) + " l'Évêque");
        t->update();
      }
      session->commit();
    }
    auto db = Database::open(base.string());
    const auto def = db->table(c.table);
    CodePageDecoder cp(db->codePage());
    const auto rows = writertest::locatedRows(db->pages(), *def, cp);
    ASSERT_EQ(rows.size(), before + 400);
    writertest::expectIndexesMatchRows(db->pages(), *def, db->version(), rows);
    const auto lines = testsupport::run("mdb-export " + testsupport::shellQuote(base.string()) + " " + c.table +
                                        " | grep -c \"Zéphyrin-Aubépine\"");
    EXPECT_EQ(std::stoul(lines.out), 400u);
  }
}

}  // namespace
