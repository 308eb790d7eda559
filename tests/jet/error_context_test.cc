// An engine error says what it concerns as data, so that a caller adds only the context the
// error lacks: the base named once in the message, the table and page as fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "jet/db/database.h"
#include "jet/file/durable_file.h"
#include "jet/file/page_store.h"
#include "jet/query/query.h"
#include "jet/util/error.h"
#include "jet/write/create.h"
#include "jet/write/table_appender.h"
#include "support/test_paths.h"

namespace {

using namespace jet;
namespace fs = std::filesystem;

// Counts matches that may overlap, because each search restarts one character past the last hit:
// "aa" in "aaa" gives 2. The tests use it to check that the base's name appears exactly once in
// the message.
size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Only jet::Error is caught, so any other exception ends the test. When f throws nothing, the test
// fails and Error(0, "") is returned, so the checks that follow still run and report what differs.
Error errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e;
  }
  ADD_FAILURE() << "no error";
  return Error(0, "");
}

TEST(ErrorContext, QueryErrorsNameTheBaseOnce) {
  testsupport::TempDir dir;
  // Works on a copy in a temporary folder, so the corpus file is never opened by the engine.
  const fs::path base = dir.copy(testsupport::corpusFile("jet4/testV2000.mdb"));
  auto db = Database::open(base.string());
  struct Case {
    const char* sql;
    int number;
    const char* table;
  };
  // Three cases: an unknown table, an unknown column that the engine counts as a missing
  // parameter, and a statement cut short, which names no table.
  for (const Case& c : {Case{"SELECT * FROM absente", kTableNotFound, "absente"},
                        Case{"SELECT * FROM Table1 WHERE inconnu = 1", kTooFewParameters, "Table1"},
                        Case{"SELECT * FROM", 3131, ""}}) {
    SCOPED_TRACE(c.sql);
    const Error e = errorOf([&] { execute(*db, c.sql); });
    EXPECT_EQ(e.number(), c.number) << e.what();
    EXPECT_EQ(e.base(), "testV2000.mdb");
    EXPECT_EQ(e.table(), c.table);
    EXPECT_EQ(occurrences(e.what(), "testV2000.mdb"), 1u) << e.what();
  }
}

TEST(ErrorContext, DamagedPageIsNamed) {
  testsupport::TempDir dir;
  const fs::path base = dir.copy(testsupport::corpusFile("jet4/testV2000.mdb"));
  // The first Database is a temporary, released at the end of this statement, before the file is
  // damaged.
  const uint32_t tdef = Database::open(base.string())->table("Table1")->tdefPage;
  {
    // The stream is scoped so that the bytes are written and the file closed before the base is
    // opened again. It overwrites the first 64 bytes of the table's definition page, at 4096 bytes
    // per page.
    std::fstream f(base, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(tdef) * 4096);
    f << std::string(64, '\x7f');
  }
  auto db = Database::open(base.string());
  const Error e = errorOf([&] { execute(*db, "SELECT * FROM Table1"); });
  EXPECT_EQ(e.number(), kCorrupt) << e.what();
  EXPECT_EQ(e.base(), "testV2000.mdb");
  EXPECT_EQ(e.page(), std::optional<uint32_t>(tdef)) << e.what();
  EXPECT_EQ(occurrences(e.what(), "testV2000.mdb"), 1u) << e.what();
}

// The writing side: the page store, the lock file, the durable file and the index writer name
// their base, and the page where one is at fault.
TEST(ErrorContext, WriteErrorsNameTheirBaseAndPage) {
  testsupport::TempDir dir;
  const fs::path base = dir.path() / "ecole.mdb";
  NewTable t;
  t.name = "eleves";
  t.columns.resize(1);
  t.columns[0].name = "nom";
  t.columns[0].size = 20;
  // The single unique index gives realIndexes.at(0) a root page, which the last case damages.
  t.indexes.resize(1);
  t.indexes[0].name = "nom";
  t.indexes[0].columns = {NewIndexColumn{"nom", true}};
  t.indexes[0].unique = true;
  t.rows = {{Value{std::string("Alice")}}};
  createDatabase(base.string(), Version::Jet4, {t});
  const uint32_t root = Database::open(base.string())->table("eleves")->realIndexes.at(0).rootPage;
  struct Case {
    const char* what;
    std::function<void()> fail;
    int number;
    std::optional<uint32_t> page;
    const char* table;
  };
  const std::vector<Case> cases{
      {"page past the end", [&] { PageStore::open(base.string())->page(100000); }, kCorrupt, 100000u, ""},
      {"header page written", [&] { PageStore::open(base.string())->writablePage(0); }, kCorrupt, 0u, ""},
      {"second writer",
       [&] {
         // The first store stays open while the second open is attempted, so the second must fail
         // with kFileInUse.
         auto first = PageStore::open(base.string());
         PageStore::open(base.string());
       },
       kFileInUse, std::nullopt, ""},
      {"existing file kept",
       [&] {
         // CreateNew aims at ecole.mdb, which already exists, so place() must refuse with
         // kFileExists and leave the base as it is.
         DurableFile out(base.string(), Placement::CreateNew, "Base « ecole.mdb »", "rien n'a été écrit");
         out.place();
       },
       kFileExists, std::nullopt, ""},
      {"damaged index page",
       [&] {
         {
           std::fstream f(base, std::ios::in | std::ios::out | std::ios::binary);
           // Byte 0 of the root page is its type; writing 0x01 there makes the update meet a data
           // page where an index page belongs.
           f.seekp(std::streamoff(root) * 4096);  // the root's page type: a data page
           f << '\x01';
         }
         auto session = WriteSession::open(base.string());
         auto eleves = session->table("eleves");
         eleves->addNew();
         eleves->setText(0, "Bruno");
         eleves->update();
       },
       kCorrupt, root, "eleves"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Error e = errorOf(c.fail);
    EXPECT_EQ(e.number(), c.number) << e.what();
    EXPECT_EQ(e.base(), "ecole.mdb") << e.what();
    EXPECT_EQ(e.page(), c.page) << e.what();
    // An empty table string means the case names no table, so table() is checked only when one is
    // given.
    if (*c.table) {
      EXPECT_EQ(e.table(), c.table) << e.what();
    }
  }
}

}  // namespace
