// The Base élèves import without its window: the two extracts cut into grids, each pupil line
// converted to a record of the Orvaline table enfants, the guardians merged in, the target
// base scanned for its highest pupil number and for pupils already there, and the append.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "app/shared_state.h"

namespace transfers {

// Positions 0 to 38 of enfants.
inline constexpr int kEnfantsFields = 39;
// The pupil number of enfants.
inline constexpr int kNumberField = 3;

// What a load of an extract into a grid kept and left out.
struct ExtractLoad {
  int rows = 0;              // rows filled, from row 0
  int rowsLeftOut = 0;       // items past the grid's last row
  int linesTooWide = 0;      // rows that had more columns than the grid
  int columnsLeftOut = 0;    // the columns dropped from those rows
};

// Every item of a text file in order (the one reader of text files). Throws
// platform::FileError with a French message naming the file when it cannot be read. `notes`,
// when given, receives what the reader noted (the lines a quote left open joined into one item).
// With `leftOut`, only the items a grid can hold are kept, those beyond counted there.
QStringList readItems(const QString& path, QStringList* notes = nullptr, int* leftOut = nullptr);

// Empties `grid` and fills it from row 0: each item makes one row, cut at every ";" into
// its columns. Stops at the grid's capacity and counts what it left out.
ExtractLoad fillExtractGrid(const QStringList& items, app::TextGrid& grid);

// The French sentences that tell the user what a load left out of `path`; empty when it
// kept everything.
QString leftOutMessage(const ExtractLoad& load, const QString& path);
// What the reader noted of `path`, for the user to mend the file; empty when it noted nothing.
QString readNotesMessage(const QStringList& notes, const QString& path);

// Pupils-extract row r of `pupils` converted into row r of `converted`, positions 0 to 38:
// the extract's columns by the position map, "-" elsewhere, the sex words made letters, the
// provisional number r + 100 and the fixed defaults.
void convertRow(const app::TextGrid& pupils, int r, app::TextGrid& converted);
void convertRows(const app::TextGrid& pupils, int rows, app::TextGrid& converted);

// Guardians rows merged into the converted rows they name (family and first name, exact):
// the first matching line fills positions 12 to 16, every later one positions 17 to 21.
void mergeGuardians(const app::TextGrid& guardians, int guardianRows, app::TextGrid& converted, int rows);

// What the scan of the target's enfants table found.
struct TargetScan {
  struct Pupil {
    QString familyName;
    QString firstName;
    bool named = false;  // false when either name is Null: such a record matches no row
  };
  std::vector<Pupil> pupils;  // in table order
  std::int64_t highest = 0;   // the highest pupil number, 0 when there is none
  int errorNumber = 0;        // the error that ended the scan early, 0 when it read everything
};

// Reads positions 0, 1 and 3 of every record of enfants at `path`. A pupil number is read as
// a 32-bit number; a record whose number is missing or not a whole number is passed over. An
// error ends the scan and keeps what was found so far.
TargetScan scanTarget(const QString& path);

// One warning per pair of a record of the target and a converted row (header included) that
// bear the same family and first name, records in table order and rows in row order.
QStringList duplicateWarnings(const TargetScan& scan, const app::TextGrid& converted, int rows);

// The outcome of an append.
struct AppendOutcome {
  bool done = false;        // every row written and the base saved
  int written = 0;          // pupils added (0 unless done)
  int errorNumber = 0;      // the error that stopped it
  QString message;          // the French message for a stopped append
};

// Appends converted rows 1 to rows - 1 to `table` of the base at `path`, numbered from
// highest + 1, as one write: all of them, or, when an error stops it, none. A field that
// refuses its text (3421, 3315) keeps the table's default and the append goes on. The
// numbers given are written back into position 3 of the rows.
AppendOutcome appendImport(const QString& path, const QString& table, app::TextGrid& converted, int rows,
                           std::int64_t highest);

// Reads a pupil or inventory number as a 32-bit whole number, rounded as Visual Basic's CLng
// rounds; false for a text that is not a number or lies outside the 32-bit range.
bool readNumber32(const QString& text, std::int64_t& number);

}  // namespace transfers
