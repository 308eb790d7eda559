// import FILE TABLE CSV: appends the records of a UTF-8 CSV file to a table, through the
// same AddNew / field assignment / Update as the program's own imports.
//
// The first line (the header) is skipped. Field n of a line goes to field n of the table; an
// empty field leaves what AddNew put there (the default, or Null). A field the table refuses
// (3421, 3315, 3163) is reported and left as it was; a record Update refuses (3022, 3314,
// 3201...) is reported and not written. Everything appended reaches the base at the end, in
// one write: an error there leaves the base as it was.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "command.h"
#include "jet/error.h"
#include "jet/table_appender.h"

namespace {

constexpr const char* kUsage = "import FILE TABLE CSV";

// Records of a CSV text: fields split on `sep`, double quotes around a field that holds the
// separator, a quote (doubled) or a line break; lines end with LF or CR LF.
std::vector<std::vector<std::string>> parseCsv(const std::string& text, char sep) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == sep) {
      record.push_back(std::move(field));
      field.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      record.push_back(std::move(field));
      field.clear();
      records.push_back(std::move(record));
      record.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  if (any || !field.empty()) {
    record.push_back(std::move(field));
    records.push_back(std::move(record));
  }
  return records;
}

int import(const std::vector<std::string>& args) {
  if (args.size() != 3) {
    std::cerr << "usage: quillon-mdb " << kUsage << "\n";
    return 2;
  }
  std::ifstream in(args[2], std::ios::binary);
  if (!in) {
    std::cerr << "Fichier CSV introuvable ou illisible : " << args[2] << "\n";
    return 2;
  }
  std::string text((std::istreambuf_iterator<char>(in)), {});
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  // Comma by default; a header with more semicolons than commas says the file uses those.
  const std::string header = text.substr(0, text.find('\n'));
  const char sep = std::count(header.begin(), header.end(), ';') > std::count(header.begin(), header.end(), ',') ? ';' : ',';
  const auto records = parseCsv(text, sep);

  auto session = jet::WriteSession::open(args[0]);
  auto table = session->table(args[1]);
  size_t appended = 0, refused = 0;
  for (size_t r = 1; r < records.size(); ++r) {
    const std::vector<std::string>& fields = records[r];
    const size_t line = r + 1;
    if (fields.size() == 1 && fields[0].empty()) continue;  // a blank line
    table->addNew();
    if (fields.size() > size_t(table->fieldCount()))
      std::cerr << "ligne " << line << " : " << fields.size() - size_t(table->fieldCount())
                << " champ(s) en trop, ignoré(s)\n";
    for (size_t i = 0; i < fields.size() && i < size_t(table->fieldCount()); ++i) {
      if (fields[i].empty()) continue;
      try {
        table->setText(int(i), fields[i]);
      } catch (const jet::Error& e) {
        std::cerr << "ligne " << line << ", champ " << i << " (" << table->table().columns[i].name << ") : erreur "
                  << e.number() << " : " << e.what() << "\n";
      }
    }
    try {
      table->update();
      ++appended;
    } catch (const jet::Error& e) {
      ++refused;
      table->cancelUpdate();
      std::cerr << "ligne " << line << " : enregistrement refusé : erreur " << e.number() << " : " << e.what() << "\n";
    }
  }
  session->commit();
  std::cout << appended << " enregistrement(s) ajouté(s)";
  if (refused) std::cout << ", " << refused << " refusé(s)";
  std::cout << "\n";
  return refused ? 1 : 0;
}

CommandRegistrar reg("import", kUsage, &import);

}  // namespace
