/*
 * Builds and reads back the bases and text files the transfer tests work on. enfantsTable and
 * lisebelTable describe tables with their columns, an index on numero and optional rows, which
 * makeBase writes as a new Jet4 file. readTable reads a table back through the dao layer and
 * mdbExport through the mdb-export tool, so a written base is checked by two readers. Extracts are
 * written as Windows-1252 text with CRLF line ends, and paths pass into Qt through qpath.
 */
#include "transfers/fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "editor/list_output.h"
#include "platform/dao.h"

namespace transfers::testing {

namespace {

jet::NewColumn column(const std::string& name, jet::ColumnType type, uint16_t size = 0) {
  jet::NewColumn c;
  c.name = name;
  c.type = type;
  c.size = size;
  return c;
}

}  // namespace

// Going through UTF-8 keeps accented folder names intact on the way into Qt.
QString qpath(const fs::path& p) { return QString::fromUtf8(p.u8string().c_str()); }

void writeSampleBases(const fs::path& dir, const std::string& more) {
  const testsupport::CommandResult made = testsupport::writeSamples(dir, more);
  ASSERT_EQ(made.status, 0) << made.err;
}

// Thirty-nine columns to match a converted row: text of 50 by default, dates at 2 and 4, and a
// required numero at 3, Long with longNumber and Integer otherwise. The index on numero is what
// rejects a repeated number in the append tests.
jet::NewTable enfantsTable(bool longNumber, std::vector<jet::Row> rows) {
  jet::NewTable t;
  t.name = "enfants";
  for (int p = 0; p < 39; ++p) {
    const std::string name = "champ" + std::to_string(p);
    switch (p) {
      case 0: t.columns.push_back(column("nomenfants", jet::ColumnType::Text, 50)); break;
      case 1: t.columns.push_back(column("prenom", jet::ColumnType::Text, 50)); break;
      case 2:
      case 4: t.columns.push_back(column(name, jet::ColumnType::DateTime)); break;
      case 3: {
        jet::NewColumn number = column("numero", longNumber ? jet::ColumnType::Long : jet::ColumnType::Integer);
        number.required = true;
        t.columns.push_back(number);
        break;
      }
      default: t.columns.push_back(column(name, jet::ColumnType::Text, 50)); break;
    }
  }
  t.indexes = {{"numero", {{"numero", true}}, false, true, false, false}};
  t.rows = std::move(rows);
  return t;
}

jet::Row enfantsRow(const std::string& family, const std::string& first, int64_t number) {
  // Cells not set here stay default-constructed.
  jet::Row row(39);
  row[0] = family;
  row[1] = first;
  row[3] = number;
  return row;
}

jet::NewTable lisebelTable(bool longNumber, bool uniqueTitle, std::vector<jet::Row> rows) {
  jet::NewTable t;
  t.name = "lisebel";
  jet::NewColumn number = column("numero", longNumber ? jet::ColumnType::Long : jet::ColumnType::Integer);
  number.required = true;
  t.columns.push_back(number);
  t.columns.push_back(column("titre", jet::ColumnType::Text, 60));
  for (int p = 2; p < 15; ++p) t.columns.push_back(column("champ" + std::to_string(p), jet::ColumnType::Text, 50));
  jet::NewColumn etat = column("etat", jet::ColumnType::Text, 20);
  // The default is given as an expression, hence the inner quotes.
  etat.defaultValue = "\"disponible\"";
  t.columns.push_back(etat);
  t.indexes = {{"numero", {{"numero", true}}, false, true, false, false}};
  // With uniqueTitle, a second index on titre.
  if (uniqueTitle) t.indexes.push_back({"titre", {{"titre", true}}, false, true, false, false});
  t.rows = std::move(rows);
  return t;
}

jet::Row lisebelRow(int64_t number, const std::string& title) {
  jet::Row row(16);
  row[0] = number;
  row[1] = title;
  row[15] = std::string("disponible");
  return row;
}

void makeBase(const fs::path& path, const std::vector<jet::NewTable>& tables) {
  jet::createDatabase(path.string(), jet::Version::Jet4, tables);
}

std::vector<QStringList> readTable(const fs::path& base, const QString& table, int lastField) {
  std::vector<QStringList> rows;
  auto db = dao::Database::open(qpath(base));
  auto rs = db->openRecordset(QStringLiteral("SELECT * FROM ") + table);
  for (; !rs->eof(); rs->moveNext()) {
    QStringList row;
    // A field without a value comes back as a single blank, which tests compare against " ".
    for (int f = 0; f <= lastField; ++f) row << rs->value(f).value_or(QStringLiteral(" "));
    rows.push_back(row);
  }
  db->close();
  return rows;
}

QStringList mdbExport(const fs::path& base, const std::string& table) {
  const testsupport::CommandResult r =
      testsupport::run(testsupport::mdbTool("mdb-export") + " " + testsupport::shellQuote(base.string()) + " " + table);
  EXPECT_EQ(r.status, 0) << r.err;
  // Empty lines are dropped, and the first line left is the column header.
  return QString::fromStdString(r.out).split(u'\n', Qt::SkipEmptyParts);
}

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeCp1252(const fs::path& path, const QStringList& lines) {
  std::ofstream out(path, std::ios::binary);
  // Every line, the last included, ends in CRLF.
  const QByteArray bytes = editor::toWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  out.write(bytes.constData(), bytes.size());
}

void fillGrid(app::TextGrid& grid, const std::vector<QStringList>& rows) {
  // Cleared first so no cell from an earlier fill remains.
  grid.clear();
  for (size_t r = 0; r < rows.size(); ++r)
    for (int f = 0; f < rows[r].size(); ++f) grid.at(static_cast<int>(r), f) = rows[r][f];
}

}  // namespace transfers::testing
