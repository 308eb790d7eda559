// Helpers of the list-source tests: files and folders written in a temporary folder, bases
// with the indexes and field types the templates lack, and two independent readings of a table
// (the engine, through the façade, and mdbtools' mdb-export).
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jet/write/create.h"
#include "platform/dao.h"
#include "support/test_paths.h"

namespace sourcestest {

namespace fs = std::filesystem;

inline QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

inline fs::path writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  QFile f(q(path));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path;
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return path;
}

inline std::string fileBytes(const fs::path& path) {
  QFile f(q(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

// A base whose "table1" has a unique index on its first field, a five-character text and a
// number: the faults a template never shows.
//   champ1 Text(50) unique, champ2 Text(5), champ3 Long, champ4 Text(50)
inline fs::path makeStrictBase(const fs::path& path) {
  jet::NewTable t;
  t.name = "table1";
  auto text = [](const char* name, uint16_t size) {
    jet::NewColumn c;
    c.name = name;
    c.type = jet::ColumnType::Text;
    c.size = size;
    c.allowZeroLength = true;
    return c;
  };
  jet::NewColumn number;
  number.name = "champ3";
  number.type = jet::ColumnType::Long;
  t.columns = {text("champ1", 50), text("champ2", 5), number, text("champ4", 50)};
  t.indexes.push_back(jet::NewIndex{"unique1", {{"champ1", true}}, false, true, false, false});
  jet::createDatabase(path.string(), jet::Version::Jet4, {t});
  return path;
}

// Every record of `table`, fields as text ("" for Null), read by the engine.
inline std::vector<QStringList> engineRows(const fs::path& base, const QString& table = QStringLiteral("table1")) {
  std::unique_ptr<dao::Database> db = dao::Database::open(q(base));
  std::unique_ptr<dao::Recordset> rs = db->openRecordset(QStringLiteral("SELECT * FROM ") + table);
  std::vector<QStringList> rows;
  while (!rs->eof()) {
    QStringList row;
    for (int i = 0; i < rs->fieldCount(); ++i) row << rs->value(i).value_or(QString());
    rows.push_back(row);
    rs->moveNext();
  }
  db->close();
  return rows;
}

// The same records as mdbtools reads them (no header, '|' between fields, Null as "").
inline std::vector<QStringList> mdbRows(const fs::path& base, const std::string& table = "table1") {
  const testsupport::CommandResult r =
      testsupport::run(testsupport::mdbTool("mdb-export") + " -H -Q -d '|' " + testsupport::shellQuote(base.string()) +
                       " " + table);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<QStringList> rows;
  for (const QString& line : QString::fromStdString(r.out).split(u'\n', Qt::SkipEmptyParts))
    rows.push_back(line.split(u'|'));
  return rows;
}

// The first `n` fields of each row.
inline std::vector<QStringList> firstFields(const std::vector<QStringList>& rows, int n) {
  std::vector<QStringList> out;
  for (const QStringList& r : rows) out.push_back(r.mid(0, n));
  return out;
}

}  // namespace sourcestest
