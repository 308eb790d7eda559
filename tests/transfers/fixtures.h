// Small bases and files for the transfer tests: the sample bases of quillon-mdb, little
// enfants and lisebel tables made to show one fault, and two independent readings of a table
// (the façade as the list editor reads it, and mdbtools).
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shared_state.h"
#include "jet/write/create.h"
#include "support/test_paths.h"

namespace transfers::testing {

namespace fs = std::filesystem;

QString qpath(const fs::path& p);

// testsupport::writeSamples, failing the test when quillon-mdb does.
void writeSampleBases(const fs::path& dir, const std::string& more = {});

// The sample bases written into a fresh temporary folder.
class SampleBases {
 public:
  explicit SampleBases(const std::string& more = {}) { writeSampleBases(tmp_.path(), more); }
  const fs::path& dir() const { return tmp_.path(); }
  fs::path orvaline() const { return dir() / "ORVALINE" / "ORVALINE.MDB"; }
  fs::path lisebel() const { return dir() / "LISEBEL" / "LISEBEL.MDB"; }

 private:
  testsupport::TempDir tmp_;
};

// An enfants table of 39 fields laid out as Orvaline's: names and first names Text(50), the two
// dates, the pupil number (Long when `longNumber`, else Integer; required, unique), and Text(50)
// fields elsewhere that refuse zero-length texts.
jet::NewTable enfantsTable(bool longNumber, std::vector<jet::Row> rows = {});
// A row of that table: family and first name and number, Null elsewhere.
jet::Row enfantsRow(const std::string& family, const std::string& first, int64_t number);

// A lisebel table of 16 fields: number (Long when `longNumber`), title Text(60), Text(50) fields,
// the last one "etat" with the default "disponible". `uniqueTitle` adds a unique index on it.
jet::NewTable lisebelTable(bool longNumber, bool uniqueTitle, std::vector<jet::Row> rows = {});
jet::Row lisebelRow(int64_t number, const std::string& title);

// Makes a Jet 4 base at `path` holding `tables`.
void makeBase(const fs::path& path, const std::vector<jet::NewTable>& tables);

// Every record of `table` as the list editor holds it: fields 0..lastField as text, a Null as " ".
std::vector<QStringList> readTable(const fs::path& base, const QString& table, int lastField);
// The lines of `mdb-export` (header first; dates as it writes them, month first); fails the
// test when mdbtools is missing.
QStringList mdbExport(const fs::path& base, const std::string& table);
// The file's bytes, to tell that a base was left exactly as it was.
std::string bytesOf(const fs::path& path);

// Writes `lines` joined by CR LF (and a last CR LF) in Windows-1252.
void writeCp1252(const fs::path& path, const QStringList& lines);

// Puts `rows` into `grid` from row 0, one text per field.
void fillGrid(app::TextGrid& grid, const std::vector<QStringList>& rows);

}  // namespace transfers::testing
