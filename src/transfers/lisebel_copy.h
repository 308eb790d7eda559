// The library record transfer without its window: which records a keyword or a title list
// marks, and the copy of the marked records into the lisebel table of another base with new
// inventory numbers.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "app/shared_state.h"

namespace transfers {

// The title of a lisebel record.
inline constexpr int kTitleField = 1;

// The records 0 to rows - 1 whose title contains `keyword` (exact, letter case included); an
// empty keyword is in every title.
std::vector<int> recordsWithKeyword(const app::TextGrid& records, int rows, const QString& keyword);

// For each title of `titles` in order, the records whose title is that title (exact): a title
// listed twice gives its records twice.
std::vector<int> recordsWithTitles(const app::TextGrid& records, int rows, const QStringList& titles);

// What a copy did.
struct LisebelCopy {
  std::int64_t firstNumber = 0;   // highest + 1
  std::int64_t lastNumber = 0;    // the last number given; firstNumber - 1 when none was
  int added = 0;                  // records saved in the target
  std::vector<std::int64_t> duplicates;  // numbers given to records refused as duplicates (3022)
  bool reachedEnd = false;        // every marked record was tried and the base saved
  int errorNumber = 0;            // the error that ended the copy early
  QString reason;                 // its true reason, with the number (a full disk, a read-only base...)
  QString failedTitle;            // the title of the record it ended on, when it ended on one
};

// Appends records `marked` (in order) of `records` to the lisebel table of `target`: fields 1 to
// lastFieldIndex - 1 from the record, field 0 a new inventory number after the highest one
// there (1 in an empty table), numbers read as 32-bit. A field that refuses its text (3421)
// keeps the table's default; a record refused as a duplicate (3022) is dropped, its number
// staying used. Any other error ends the copy; the records saved before it stay.
LisebelCopy copyMarkedRecords(const QString& target, const app::TextGrid& records, int lastFieldIndex,
                              const std::vector<int>& marked);

// The closing message of a copy into `target`.
QString copyClosingMessage(const LisebelCopy& copy, const QString& target);

}  // namespace transfers
