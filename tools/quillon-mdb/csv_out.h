// CSV as quillon-mdb writes it: comma-separated, a header row of column names, a field quoted
// with " (inner quotes doubled) when it holds a comma, a quote or a line break; Null empty;
// dates YYYY-MM-DD HH:MM:SS; numbers in C-locale shortest round-trip form (Currency and
// Decimal exact); booleans 1/0; binary 0x + hex; GUIDs {...}; text UTF-8.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "jet/table/table_def.h"
#include "jet/util/value.h"

// One value in its CSV text form, not yet quoted.
std::string csvText(const jet::Value& v);
// Appends `text` to `out`, quoted when needed.
void appendCsvField(std::string& out, const std::string& text);

// Streams rows: the header row at construction, then one line per row().
class CsvWriter {
 public:
  CsvWriter(std::ostream& out, const jet::TableDef& table);
  ~CsvWriter();
  void row(const jet::Row& row);

 private:
  void flushIfFull();
  std::ostream& out_;
  std::string buffer_;
};

void writeCsv(std::ostream& out, const jet::TableDef& table, const std::vector<jet::Row>& rows);
