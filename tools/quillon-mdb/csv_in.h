// Reading a CSV file record by record, a block at a time, so that a large import does not
// hold the whole file in memory: fields split on the separator, double quotes around a field
// that holds the separator, a quote (doubled) or a line break; lines end with LF, CR LF or CR.
#pragma once

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

class CsvError : public std::runtime_error {
 public:
  CsvError(size_t line, const std::string& what) : std::runtime_error(what), line_(line) {}
  size_t line() const { return line_; }

 private:
  size_t line_;
};

class CsvReader {
 public:
  // Skips a UTF-8 byte order mark. The separator is the comma, or the semicolon when the first
  // line holds more semicolons than commas (as French spreadsheets write their files).
  explicit CsvReader(std::istream& in);

  char separator() const { return sep_; }
  // The next record into `fields`; false at the end of the file. CsvError when a quote is
  // never closed, naming the line where it opened.
  bool next(std::vector<std::string>& fields);
  // The line (from 1) on which the record last read begins.
  size_t line() const { return recordLine_; }

 private:
  bool fill();  // reads the next block; false at the end of the file
  int get() { return pos_ < buf_.size() || fill() ? static_cast<unsigned char>(buf_[pos_++]) : -1; }
  int peek() { return pos_ < buf_.size() || fill() ? static_cast<unsigned char>(buf_[pos_]) : -1; }

  std::istream& in_;
  std::string buf_;
  size_t pos_ = 0;
  char sep_ = ',';
  size_t lineNo_ = 1;
  size_t recordLine_ = 0;
};
