// quillon-mdb import: the header names the columns, and the file goes in whole or not at all,
// every refusal naming its line, column and reason.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "jet/db/database.h"
#include "jet/util/vb_text.h"
#include "jet/write/create.h"
#include "jet/write/table_appender.h"
#include "support/test_paths.h"
#include "writer_support.h"

namespace {

using namespace jet;

// A pupil table in a Jet 3 base: a required name, a unique number, and fields of the kinds a
// CSV value can fail to be (date, number, Yes/No), one with a default, two under one index.
std::filesystem::path pupilBase(const testsupport::TempDir& dir) {
  const auto base = dir.path() / "ECOLE.MDB";
  NewTable t;
  t.name = "enfants";
  // emplace_back makes the column in place, and the returned reference lets a caller set one more
  // property on the same line.
  auto column = [&](const char* name, ColumnType type, uint16_t size = 0) -> NewColumn& {
    t.columns.emplace_back();
    t.columns.back().name = name;
    t.columns.back().type = type;
    t.columns.back().size = size;
    return t.columns.back();
  };
  // An empty value on a CSV line leaves this field Null, which Update refuses with error 3314.
  column("nomenfants", ColumnType::Text, 30).required = true;
  column("numero", ColumnType::Integer);
  column("naissance", ColumnType::DateTime);
  column("moyenne", ColumnType::Double);
  column("present", ColumnType::Boolean);
  // The import must fill this default, without its quotes, for every line when the header leaves
  // "ville" out.
  column("ville", ColumnType::Text, 30).defaultValue = "\"Alençon\"";
  column("nom", ColumnType::Text, 255);
  column("prenom", ColumnType::Text, 255);
  // A repeated number on a later line is refused with error 3022 by this unique index.
  NewIndex unique;
  unique.name = "numero";
  unique.columns = {{"numero", true}};
  unique.unique = true;
  // This index spans two 255-character columns, so two long accented values can make a key that
  // does not fit.
  NewIndex identity;
  identity.name = "identite";
  identity.columns = {{"nom", true}, {"prenom", true}};
  t.indexes = {unique, identity};
  createDatabase(base.string(), Version::Jet3, {t});
  return base;
}

// Runs the built tool as "import <base> enfants <csv>" followed by the options. The options string
// must start with a space, as " --skip-bad" does. shellQuote keeps a path with spaces as one
// argument.
testsupport::CommandResult import(const std::filesystem::path& base, const std::filesystem::path& csv,
                                  const std::string& options = "") {
  const auto tool = testsupport::quillonMdb();
  return testsupport::run(testsupport::shellQuote(tool.string()) + " import " + testsupport::shellQuote(base.string()) +
                          " enfants " + testsupport::shellQuote(csv.string()) + options);
}

class ImportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so a missing tool gives one clear message
    // instead of failures on empty command output.
    ASSERT_TRUE(std::filesystem::exists(testsupport::quillonMdb())) << "quillon-mdb is not built";
  }
};

// Columns in another order and letter case, one left out (it gets its default), semicolons,
// quoted fields holding the separator, quotes and a line break.
TEST_F(ImportCommand, HeaderNamesTheColumns) {
  testsupport::TempDir dir;
  const auto base = pupilBase(dir);
  const auto csv = dir.path() / "eleves.csv";
  // The file starts with a UTF-8 byte order mark and has CRLF line ends. Its header has mixed
  // letter case and spaces around a name. The second record spans two lines inside quotes, and a
  // blank line stands between records.
  std::ofstream(csv, std::ios::binary) << "\xEF\xBB\xBF" "NUMERO; NomEnfants ;naissance;Present;MOYENNE\r\n"
                        "1;\"D'Alembert; Éloïse\";03/02/2015;Vrai;12,5\r\n"
                        "2;\"Dupont \"\"Jo\"\"\nsur deux lignes\";;non;\r\n"
                        "\r\n"
                        "3;N'Diaye;01/09/2016;;\r\n";
  const auto out = import(base, csv);
  EXPECT_EQ(out.status, 0) << out.err;
  // The blank line adds no record, so the count is 3 and not 4.
  EXPECT_EQ(out.out, "3 enregistrement(s) ajouté(s)\n");
  EXPECT_EQ(out.err, "");

  auto db = Database::open(base.string());
  const auto rows = db->readAll(*db->table("enfants"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], Value(std::string("D'Alembert; Éloïse")));
  EXPECT_EQ(rows[0][1], Value(int64_t{1}));
  // 03/02/2015 is read day first: 3 February 2015.
  EXPECT_EQ(rows[0][2], Value(DateTime{double(daysFromCivil(2015, 2, 3))}));
  EXPECT_EQ(rows[0][3], Value(12.5));
  EXPECT_EQ(rows[0][4], Value(true));
  EXPECT_EQ(rows[1][0], Value(std::string("Dupont \"Jo\"\nsur deux lignes")));
  // An empty date field gives Null, and "non" on the next line gives false.
  EXPECT_TRUE(isNull(rows[1][2]));
  EXPECT_EQ(rows[1][4], Value(false));
  EXPECT_EQ(rows[2][1], Value(int64_t{3}));
  // "ville" is missing from the header, so every row gets its default.
  for (const Row& r : rows) EXPECT_EQ(r[5], Value(std::string("Alençon")));
  const auto exported = testsupport::runMdbTool("mdb-export", {testsupport::toolArg(base), "enfants"});
  // mdb-export writes dates month first with a two-digit year. So 01/09/2016, which is 1
  // September, shows as 09/01/16.
  EXPECT_NE(exported.out.find("\"N'Diaye\",3,\"09/01/16 00:00:00\""), std::string::npos) << exported.out;
}

// One bad line (after a good one) stops the import: the message gives its line, column and
// reason, and the base keeps every byte.
TEST_F(ImportCommand, RefusesTheWholeFileAtTheFirstBadLine) {
  // Accented letters make the longest text keys: two such names overflow an index page.
  std::string longName;
  for (int i = 0; i < 255; ++i) longName += "é";
  // Both key columns hold the same 255 two-byte letters, making the longest possible pair.
  const std::string longFirst = longName;
  struct Case {
    const char* what;
    std::string csv;
    std::string message;
  } cases[] = {
      {"unknown column", "nomenfants,numéro\nA,1\n", "la colonne « numéro » n'est pas un champ de la table « enfants »"},
      {"column named twice", "nomenfants,numero,NOMENFANTS\nA,1,B\n", "la colonne « NOMENFANTS » est nommée deux fois"},
      {"column without a name", "nomenfants,,numero\nA,,1\n", "la colonne 2 de l'en-tête n'a pas de nom"},
      {"duplicate key", "nomenfants,numero\nA,1\nB,2\nC,1\n", "ligne 4, colonne « numero » : cette valeur existe déjà dans l'index unique « numero » (erreur 3022)"},
      {"key too long", "nomenfants,nom,prenom\nA,a,b\nB," + longName + "," + longFirst + "\n", "ligne 3, colonne « nom, prenom » : "},
      {"letters in a number", "nomenfants,numero\nA,1\nB,12x\n", "ligne 3, colonne « numero » : « 12x » n'est pas un nombre (erreur 3421)"},
      {"empty required field", "numero,nomenfants\n1,A\n2,\n", "ligne 3, colonne « nomenfants » : ce champ est obligatoire (Null refusé) (erreur 3314)"},
      {"text for a Double", "nomenfants,moyenne\nA,12\nB,abc\n", "ligne 3, colonne « moyenne » : « abc » n'est pas un nombre (erreur 3421)"},
      {"no such day", "nomenfants,naissance\nA,28/02/2015\nB,31/02/2015\n", "ligne 3, colonne « naissance » : « 31/02/2015 » n'est pas une date (erreur 3421)"},
      {"text too long", "nomenfants\nA\n" + std::string(31, 'x') + "\n", "ligne 3, colonne « nomenfants » : texte trop long (30 caractères au plus) (erreur 3163)"},
      {"not a Yes/No", "nomenfants,present\nA,oui\nB,peut-être\n", "ligne 3, colonne « present » : « peut-être » n'est pas une valeur Oui/Non (erreur 3421)"},
      {"not UTF-8", "nomenfants\nA\nD\xE9sir\xE9" "e\n", "ligne 3, colonne « nomenfants » : ce texte n'est pas en UTF-8 valide"},
      {"quote never closed", "nomenfants,numero\nA,1\n\"B,2\nC,3\nD,4\n", "ligne 3 : le guillemet ouvert sur cette ligne n'est jamais refermé"},
      {"too many fields", "nomenfants,numero\nA,1\nB,2,3\n", "ligne 3 : 3 champ(s), l'en-tête en nomme 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const auto base = pupilBase(dir);
    const std::string before = testsupport::fileBytes(base);
    const auto csv = dir.path() / "eleves.csv";
    std::ofstream(csv, std::ios::binary) << c.csv;
    const auto out = import(base, csv);
    EXPECT_EQ(out.status, 1);
    // The error output may hold more than the expected message, so only its presence is checked.
    EXPECT_NE(out.err.find(c.message), std::string::npos) << out.err;
    EXPECT_NE(out.err.find("Import annulé : aucun enregistrement n'a été ajouté à la table « enfants »."),
              std::string::npos) << out.err;
    // Nothing may go to standard output: the count line belongs to a successful import.
    EXPECT_EQ(out.out, "");
    // Comparing with == inside EXPECT_TRUE keeps gtest from printing two whole files when they
    // differ.
    EXPECT_TRUE(testsupport::fileBytes(base) == before) << "the base changed";
  }
}

// --skip-bad writes the good lines and reports every line it leaves out.
TEST_F(ImportCommand, SkipBadKeepsTheGoodLinesAndReportsEachSkipped) {
  testsupport::TempDir dir;
  const auto base = pupilBase(dir);
  const auto csv = dir.path() / "eleves.csv";
  std::ofstream(csv, std::ios::binary) << "nomenfants,numero,moyenne\n"
                        "A,1,10\n"
                        "B,1,11\n"
                        "C,3,douze\n"
                        "D,4,13\n";
  const auto out = import(base, csv, " --skip-bad");
  // The status is 1 even though lines were written, because some lines were left out.
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.out, "2 enregistrement(s) ajouté(s), 2 ligne(s) ignorée(s)\n");
  EXPECT_NE(out.err.find("ligne ignorée : ligne 3, colonne « numero » : cette valeur existe déjà"), std::string::npos)
      << out.err;
  EXPECT_NE(out.err.find("ligne ignorée : ligne 4, colonne « moyenne » : « douze » n'est pas un nombre"),
            std::string::npos) << out.err;
  auto db = Database::open(base.string());
  const auto rows = db->readAll(*db->table("enfants"));
  ASSERT_EQ(rows.size(), 2u);
  // The rows come back in the order of the file's good lines.
  EXPECT_EQ(rows[0][0], Value(std::string("A")));
  EXPECT_EQ(rows[1][0], Value(std::string("D")));
}

}  // namespace

namespace {

// The sample Orvaline and Lisebel bases (Jet 3, a unique Integer index and a text index
// each): hundreds of records appended, then read back by the engine and mdb-export, with
// every index matching the rows.
TEST(AppendToSamples, PupilsAndTitles) {
  const auto tool = testsupport::quillonMdb();
  ASSERT_TRUE(std::filesystem::exists(tool)) << "quillon-mdb is not built";
  testsupport::TempDir dir;
  const auto made = testsupport::run(testsupport::shellQuote(tool.string()) + " sample " +
                                     testsupport::shellQuote(dir.path().string()) + " --pupils 40");
  ASSERT_EQ(made.status, 0) << made.err;
  struct Case {
    const char* base;
    const char* table;
    int number;  // position of the unique Integer
  };
  // Orvaline keeps its unique Integer at column 0 in position 3 and Lisebel at column 0. The name
  // goes to column 0, or to column 1 when column 0 holds the number.
  for (const Case& c : {Case{"ORVALINE/ORVALINE.MDB", "enfants", 3}, Case{"LISEBEL/LISEBEL.MDB", "lisebel", 0}}) {
    SCOPED_TRACE(c.base);
    const auto base = dir.path() / c.base;
    // The count is read in its own scope, so the reading Database is released before the write
    // session opens.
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
        // 37 and 400 share no factor, so k from 0 to 399 gives each of 20000 to 20399 exactly
        // once, out of order. For example, k = 1 gives 20037 and k = 11 gives 407 % 400 = 7, so
        // 20007.
        t->setText(c.number, std::to_string(20000 + (k * 37) % 400));
        // Fifty accented names repeat eight times each, so the text index receives many equal
        // keys.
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
    const std::string exported = testsupport::runMdbTool("mdb-export", {testsupport::toolArg(base), c.table}).out;
    size_t appended = 0;
    // The search restarts one byte past each match, so each appended row's name is counted once.
    for (size_t at = exported.find("Zéphyrin-Aubépine"); at != std::string::npos;
         at = exported.find("Zéphyrin-Aubépine", at + 1))
      ++appended;
    EXPECT_EQ(appended, 400u);
  }
}

}  // namespace
