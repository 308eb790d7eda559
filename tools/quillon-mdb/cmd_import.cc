// import FILE TABLE CSV [--skip-bad]: appends the records of a UTF-8 CSV file to a table,
// through the same AddNew / field assignment / Update as the program's own imports.
//
// The header names the columns: each name is a field of the table, in any order and letter
// case; a name the table lacks, or one given twice, stops the import before anything is
// written. Fields the header leaves out, and empty fields, keep what AddNew put there (the
// default, or Null).
//
// All or nothing: the first line the table refuses (a value it cannot take, a repeated key, a
// required field left empty...) stops the import with its line, column and reason, and the
// base stays as it was. Unlike the windows, which keep DAO's field-level rules, the command
// line takes no value half-way: text that is not UTF-8, a number, date or Yes/No it cannot
// read, text too long for its field are refused, never stored as Null or '?'. With --skip-bad,
// refused lines are reported one by one and left out, and the others are written.
// Everything appended reaches the base at the end, in one write.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "command.h"
#include "csv_in.h"
#include "jet/index/index_writer.h"
#include "jet/util/paths.h"
#include "jet/util/error.h"
#include "jet/util/text.h"
#include "jet/write/table_appender.h"

namespace {

constexpr const char* kUsage = "import FILE TABLE CSV [--skip-bad]";

// A refused line: where, and why.
struct Refusal {
  std::string column;  // the column (or columns) concerned; empty when no one column is
  std::string reason;
  int number = 0;      // the Jet error number, 0 for a line the CSV reader refuses
};

std::string quoted(const std::string& name) { return "« " + name + " »"; }

std::string trimBlanks(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// The engine's message without the base and table it starts with (the command names those).
std::string reasonOf(const jet::Error& e) {
  const std::string what = e.what();
  const size_t colon = what.find(" : ");
  return what.rfind("Base « ", 0) == 0 && colon != std::string::npos ? what.substr(colon + 3) : what;
}

std::string columnName(const jet::TableDef& t, uint16_t number) {
  for (const jet::ColumnDef& c : t.columns)
    if (c.number == number) return c.name;
  return {};
}

std::string indexColumns(const jet::TableDef& t, const jet::RealIndex& ri) {
  std::string names;
  for (const jet::IndexColumn& ic : ri.columns) names += (names.empty() ? "" : ", ") + columnName(t, ic.columnNumber);
  return names;
}

bool isPrimaryOrRequired(const jet::TableDef& t, size_t real) {
  if (t.realIndexes[real].flags & 0x08) return true;
  for (const jet::IndexDef& ix : t.indexes)
    if (ix.realIndex == real && ix.primary()) return true;
  return false;
}

// The record as Update sees it.
jet::Row recordOf(const jet::TableAppender& table) {
  jet::Row row;
  for (int i = 0; i < table.fieldCount(); ++i) {
    row.push_back(table.value(i));
    if (table.table().columns[size_t(i)].type == jet::ColumnType::Boolean && jet::isNull(row.back())) row.back() = false;
  }
  return row;
}

// The column a refusal of Update concerns, found from the record itself.
std::string refusedColumn(const jet::TableAppender& table, const jet::Error& e, const jet::Format& format) {
  const jet::TableDef& t = table.table();
  const jet::Row row = recordOf(table);
  switch (e.number()) {
    case jet::kRequired:
    case 3058: {  // a Null in a primary key or a required index
      for (size_t i = 0; i < t.columns.size(); ++i)
        if (jet::isNull(row[i]) && t.columns[i].required) return t.columns[i].name;
      for (size_t r = 0; r < t.realIndexes.size(); ++r)
        if (isPrimaryOrRequired(t, r))
          for (const jet::IndexColumn& ic : t.realIndexes[r].columns)
            for (size_t i = 0; i < t.columns.size(); ++i)
              if (t.columns[i].number == ic.columnNumber && jet::isNull(row[i])) return t.columns[i].name;
      return {};
    }
    case jet::kDuplicateKey:
      for (const jet::IndexDef& ix : t.indexes)
        if (jet::indexIsUnique(t, ix.realIndex) && std::string(e.what()).find(quoted(ix.name)) != std::string::npos)
          return indexColumns(t, t.realIndexes[ix.realIndex]);
      return {};
    case jet::kNotSupported:  // a key too long for an index page
      for (const jet::RealIndex& ri : t.realIndexes) {
        try {
          const auto key = jet::rowIndexKey(t, ri, row, format.version);
          if (key && key->size() > jet::maxIndexKeyLength(format)) return indexColumns(t, ri);
        } catch (const jet::Error&) {
          return indexColumns(t, ri);
        }
      }
      return {};
    default:
      return {};
  }
}

void report(std::ostream& out, size_t line, const Refusal& r) {
  out << "ligne " << line;
  if (!r.column.empty()) out << ", colonne " << quoted(r.column);
  out << " : " << r.reason;
  if (r.number) out << " (erreur " << r.number << ")";
  out << "\n";
}

int import(const std::vector<std::string>& args) {
  std::vector<std::string> names;
  bool skipBad = false;
  for (const std::string& a : args) {
    if (a == "--skip-bad")
      skipBad = true;
    else
      names.push_back(a);
  }
  if (names.size() != 3) {
    std::cerr << "usage: quillon-mdb " << kUsage << "\n";
    return 2;
  }
  // The system's own form: on Windows the long one, for folders past 248 characters.
  std::ifstream in(jet::systemPath(names[2]), std::ios::binary);
  if (!in) {
    std::cerr << "Fichier CSV introuvable ou illisible : " << names[2] << "\n";
    return 2;
  }
  CsvReader csv(in);
  std::vector<std::string> fields;
  auto session = jet::WriteSession::open(names[0]);
  auto table = session->table(names[1]);
  const jet::TableDef& def = table->table();
  const jet::Format& format = session->store().format();
  const std::string cancelled = "Import annulé : aucun enregistrement n'a été ajouté à la table " + quoted(def.name) + ".\n";

  // The header, checked whole before any record.
  std::vector<int> target;  // the field each column goes to
  try {
    if (!csv.next(fields)) {
      std::cerr << "Le fichier CSV " << quoted(names[2]) << " est vide : il n'a pas d'en-tête.\n" << cancelled;
      return 1;
    }
  } catch (const CsvError& e) {
    std::cerr << e.what() << "\n" << cancelled;
    return 1;
  }
  std::string problems;
  for (size_t k = 0; k < fields.size(); ++k) {
    const std::string name = trimBlanks(fields[k]);
    const int field = jet::isValidUtf8(name) ? def.findColumn(name) : -1;
    if (name.empty()) {
      problems += "la colonne " + std::to_string(k + 1) + " de l'en-tête n'a pas de nom\n";
    } else if (field < 0) {
      problems += "la colonne " + quoted(name) + " n'est pas un champ de la table " + quoted(def.name) + "\n";
    } else if (std::find(target.begin(), target.end(), field) != target.end()) {
      problems += "la colonne " + quoted(name) + " est nommée deux fois dans l'en-tête\n";
    }
    target.push_back(field);
  }
  if (!problems.empty()) {
    std::cerr << "En-tête du fichier CSV refusé :\n" << problems << cancelled;
    return 1;
  }

  size_t appended = 0, skipped = 0;
  for (;;) {
    try {
      if (!csv.next(fields)) break;
    } catch (const CsvError& e) {
      std::cerr << e.what() << "\n" << cancelled;  // the rest of the file is one value: no way on
      return 1;
    }
    const size_t line = csv.line();
    if (fields.size() == 1 && fields[0].empty()) continue;  // a blank line
    Refusal refusal;
    if (fields.size() != target.size()) {
      refusal.reason = std::to_string(fields.size()) + " champ(s), l'en-tête en nomme " + std::to_string(target.size());
    } else {
      table->addNew();
      for (size_t k = 0; k < fields.size() && refusal.reason.empty(); ++k) {
        if (fields[k].empty()) continue;
        const std::string& column = def.columns[size_t(target[k])].name;
        if (!jet::isValidUtf8(fields[k])) {
          refusal = {column, "ce texte n'est pas en UTF-8 valide", 0};
          continue;
        }
        try {
          table->setText(target[k], fields[k]);
        } catch (const jet::Error& e) {
          refusal = {column, reasonOf(e), e.number()};
        }
      }
      if (refusal.reason.empty()) {
        try {
          table->update();
          ++appended;
          continue;
        } catch (const jet::Error& e) {
          refusal = {refusedColumn(*table, e, format), reasonOf(e), e.number()};
        }
      }
      table->cancelUpdate();
    }
    if (!skipBad) {
      report(std::cerr, line, refusal);
      std::cerr << cancelled;
      return 1;
    }
    std::cerr << "ligne ignorée : ";
    report(std::cerr, line, refusal);
    ++skipped;
  }
  session->commit();
  std::cout << appended << " enregistrement(s) ajouté(s)";
  if (skipped) std::cout << ", " << skipped << " ligne(s) ignorée(s)";
  std::cout << "\n";
  return skipped ? 1 : 0;
}

CommandRegistrar reg("import", kUsage, &import);

}  // namespace
