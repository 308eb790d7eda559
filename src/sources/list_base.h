// Bases made from a list: the list in the shared records (rows 0 to RowCount - 1, fields 0 to
// ActiveBase.lastFieldIndex) becomes the records of a new base copied from a template, or is
// appended to a table of an existing base. Both list windows write through here.
//
// A write is whole or nothing: a write that stops leaves the base exactly as it was, and a new
// base appears at its path only once it holds the whole list.
#pragma once

#include <QString>

namespace sources {

// The template bases beside the program, by the list's ActiveBase.lastFieldIndex: below 10
// "base10.mdb", 10 to 19 "base20.mdb", 20 to 39 "base40.mdb", 40 and above "base50.mdb".
QString templateFileName(int lastFieldIndex);
// The fields the largest template offers.
inline constexpr int kLargestTemplateFields = 50;
// The full path of the template for the shared ActiveBase.lastFieldIndex.
QString chooseTemplate();

// The path of the base named after `name` (a list file or a typed name): the extension after
// the last dot of the file name replaced by ".mdb", or ".mdb" added when the name has none.
// "classe.txt" -> "classe.mdb", "élèves1" -> "élèves1.mdb", "liste.final.txt" -> "liste.final.mdb".
QString newBaseName(const QString& name);

struct WriteOutcome {
  bool complete = false;
  int error = 0;    // the engine's error number that stopped it; 0 when none did
  QString message;  // what the user is told when it stopped; empty when complete
};

// Copies the template byte for byte to `targetBase` (made writable) and sets
// ActiveBase.tableName to "table1". A file at `targetBase` is replaced.
WriteOutcome copyTemplateBase(const QString& targetBase);

// Appends the list to the table ActiveBase.tableName of the base at `targetBase`. An empty
// cell is written, and left in the shared records, as one blank. A value a field cannot take
// (3421) or a zero-length text it refuses (3315) leaves that field at its default; any other
// error stops the write and nothing of it stays in the base. Fields past the end of the table
// are left out when no record holds anything there (the blank last field of a list).
WriteOutcome writeListRecords(const QString& targetBase);

// A new base at `targetBase` holding the list: the template copied beside it under a
// temporary name, the list written into the copy, then the copy renamed into place (replacing
// a file there: the caller asks the user first). On any failure nothing is left behind and a
// file at `targetBase` stays as it was.
WriteOutcome createListBase(const QString& targetBase);

}  // namespace sources
