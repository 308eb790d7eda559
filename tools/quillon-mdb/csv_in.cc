/*
 * Reads CSV records from a stream in 64 KiB blocks into buf_, with pos_ marking the next unread
 * byte. The constructor reads until the first line is complete and skips a UTF-8 byte-order mark.
 * It sets ';' as the separator when that line has more semicolons than commas, and otherwise keeps
 * sep_'s initial value. next splits one record into fields, handling quoted fields, doubled quotes
 * and line ends inside quotes. It also counts lines, so callers can report where each record
 * starts.
 */
#include "csv_in.h"

#include <algorithm>

namespace {
constexpr size_t kBlock = 1 << 16;
}

CsvReader::CsvReader(std::istream& in) : in_(in) {
  // The first line decides the separator; it is read in blocks until its end is seen.
  while (buf_.find('\n') == std::string::npos && fill()) {
  }
  if (buf_.rfind("\xEF\xBB\xBF", 0) == 0) pos_ = 3;
  const size_t end = std::min(buf_.find('\n'), buf_.size());
  const auto first = buf_.begin() + static_cast<std::ptrdiff_t>(pos_), last = buf_.begin() + static_cast<std::ptrdiff_t>(end);
  // E.g. "a;b,c;d" has three semicolons against one comma, so ';' is used; a tie keeps the initial
  // separator.
  if (std::count(first, last, ';') > std::count(first, last, ',')) sep_ = ';';
}

// Returns false when the stream has failed or the read added no bytes.
bool CsvReader::fill() {
  if (!in_) return false;
  // What was read is dropped, except at the start, where the first line is being gathered.
  if (pos_ > 0) {
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  const size_t had = buf_.size();
  buf_.resize(had + kBlock);
  in_.read(buf_.data() + had, static_cast<std::streamsize>(kBlock));
  buf_.resize(had + static_cast<size_t>(in_.gcount()));
  return buf_.size() > had;
}

bool CsvReader::next(std::vector<std::string>& fields) {
  fields.clear();
  if (peek() < 0) return false;
  // A record's line is the one it starts on, because line ends inside quoted fields advance
  // lineNo_ further.
  recordLine_ = lineNo_;
  std::string field;
  bool quoted = false;
  size_t quoteLine = 0;
  for (;;) {
    const int c = get();
    if (c < 0) {
      // When input ends inside quotes, the error names the line where the quote opened.
      if (quoted)
        throw CsvError(quoteLine, "ligne " + std::to_string(quoteLine) +
                                      " : le guillemet ouvert sur cette ligne n'est jamais refermé");
      // A last record with no final line end is still returned whole.
      fields.push_back(std::move(field));
      return true;
    }
    if (quoted) {
      if (c == '"') {
        // Inside quotes, a doubled quote stands for one quote: "a""b" gives a"b.
        if (peek() == '"') {
          field += '"';
          get();
        } else {
          quoted = false;
        }
      } else {
        // A line end inside quotes is kept in the field and counted once: a CR followed by LF is
        // counted at the LF.
        if (c == '\n' || (c == '\r' && peek() != '\n')) ++lineNo_;
        field += static_cast<char>(c);
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      quoteLine = lineNo_;
    } else if (c == sep_) {
      fields.push_back(std::move(field));
      field.clear();
    } else if (c == '\n' || c == '\r') {
      // CR LF ends a record as a single line end; a lone CR or LF also ends one.
      if (c == '\r' && peek() == '\n') get();
      ++lineNo_;
      fields.push_back(std::move(field));
      return true;
    } else {
      field += static_cast<char>(c);
    }
  }
}
