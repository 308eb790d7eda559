// What the safety tests of writes and creations share: the record each write adds, and what a
// base may look like after a failure.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "jet/db/database.h"
#include "jet/file/file_system.h"
#include "jet/util/paths.h"
#include "jet/util/error.h"
#include "jet/write/create.h"
#include "jet/write/table_appender.h"
#include "support/test_paths.h"
#include "writer_support.h"

namespace safetytest {

using namespace jet;
namespace fs = std::filesystem;

using testsupport::fileBytes;

// The one record each write adds: table Table1 of testV1997 / testV2000 (every scalar type,
// a text primary key and a second index).
inline void appendOne(WriteSession& s) {
  auto t = s.table("Table1");
  t->addNew();
  t->setText(t->table().findColumn("A"), "Clé-Éloïse");
  t->setText(t->table().findColumn("B"), "D'Alembert");
  t->setText(t->table().findColumn("E"), "4242");
  t->update();
}

// The base is either the original byte for byte, or the original plus the complete record
// with its index entries.
inline void expectWholeOrUnchanged(const fs::path& base, const std::string& original, const std::string& when) {
  SCOPED_TRACE(when);
  const std::string now = fileBytes(base);
  if (now == original) return;
  auto db = Database::open(base.string());
  const auto def = db->table("Table1");
  const auto rows = db->readAll(*def);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back()[size_t(def->findColumn("A"))], Value(std::string("Clé-Éloïse")));
  EXPECT_EQ(rows.back()[size_t(def->findColumn("E"))], Value(int64_t{4242}));
  CodePageDecoder cp(db->codePage());
  writertest::expectIndexesMatchRows(db->pages(), *def, db->version(), writertest::locatedRows(db->pages(), *def, cp));
}

// Listed by the file layer, as std::filesystem's listing of MinGW stops at paths past 260
// characters (scripts/test-windows runs these tests so).
inline size_t strayFiles(const fs::path& dir) {
  size_t n = 0;
  for (const std::string& name : namesIn(utf8Path(dir)))
    if (name.find(".quillon-tmp-") != std::string::npos) ++n;
  return n;
}

// A table with an index, a long value and enough rows for several data pages.
inline NewTable pupils() {
  NewTable t;
  t.name = "élèves";
  t.columns.resize(3);
  t.columns[0].name = "id";
  t.columns[0].type = ColumnType::Long;
  t.columns[1].name = "nom";
  t.columns[1].size = 40;
  t.columns[2].name = "notes";
  t.columns[2].type = ColumnType::Memo;
  t.indexes = {{"PrimaryKey", {{"id", true}}, true, false, false, false}, {"nom", {{"nom", true}}, false, false, false, false}};
  for (int i = 0; i < 300; ++i)
    t.rows.push_back({int64_t{i}, "Élève n° " + std::to_string(i), i % 50 == 0 ? Value{std::string(5000, 'n')} : Value{}});
  return t;
}

inline size_t leftovers(const fs::path& dir) {
  size_t n = 0;
  for (const std::string& name : namesIn(utf8Path(dir)))
    if (name.find(".quillon-tmp-") != std::string::npos || name.ends_with(".ldb")) ++n;
  return n;
}

// No base, or the whole base: every row, and every index walking to its rows.
inline void expectNoneOrWhole(const fs::path& path, const std::string& when) {
  SCOPED_TRACE(when);
  if (!fs::exists(path)) return;
  auto db = Database::open(path.string());
  const auto def = db->table("élèves");
  EXPECT_EQ(db->readAll(*def).size(), 300u);
  CodePageDecoder cp(db->codePage());
  writertest::expectIndexesMatchRows(db->pages(), *def, db->version(), writertest::locatedRows(db->pages(), *def, cp));
}

}  // namespace safetytest
