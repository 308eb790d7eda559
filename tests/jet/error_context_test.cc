// An engine error says what it concerns as data, so that a caller adds only the context the
// error lacks: the base named once in the message, the table and page as fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "jet/database.h"
#include "jet/error.h"
#include "jet/query.h"
#include "support/test_paths.h"

namespace {

using namespace jet;
namespace fs = std::filesystem;

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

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
  const fs::path base = dir.copy(testsupport::corpusFile("jet4/testV2000.mdb"));
  auto db = Database::open(base.string());
  struct Case {
    const char* sql;
    int number;
    const char* table;
  };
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
  const uint32_t tdef = Database::open(base.string())->table("Table1")->tdefPage;
  {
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

}  // namespace
