// Makes the inputs of the whole-process benchmarks in bench/run, so that no large base is kept
// in the repository:
//   make_bench_data DIR
// writes DIR/append.mdb (a Jet 4 base whose table "eleves" is empty), DIR/append.csv (50,000
// rows for it, semicolon-separated, with a header naming the fields) and DIR/export.mdb (the
// same table holding 200,000 rows). The table is the benchmark layout: a Long primary key, a
// text index, nine fields of mixed types, and a memo on one row in five. The rows are
// invented from a fixed seed, so the files are the same at every run.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "jet/util/vb_text.h"
#include "jet/write/create.h"

namespace {

jet::NewTable layout() {
  jet::NewTable t;
  t.name = "eleves";
  auto column = [&](const char* name, jet::ColumnType type, uint16_t size = 0) {
    jet::NewColumn c;
    c.name = name;
    c.type = type;
    c.size = size;
    t.columns.push_back(c);
  };
  column("numero", jet::ColumnType::Long);
  column("nom", jet::ColumnType::Text, 50);
  column("prenom", jet::ColumnType::Text, 40);
  column("naissance", jet::ColumnType::DateTime);
  column("moyenne", jet::ColumnType::Double);
  column("classe", jet::ColumnType::Integer);
  column("present", jet::ColumnType::Boolean);
  column("frais", jet::ColumnType::Currency);
  column("remarque", jet::ColumnType::Memo);
  jet::NewIndex key;
  key.name = "PrimaryKey";
  key.columns = {{"numero", true}};
  key.primary = true;
  jet::NewIndex name;
  name.name = "nom";
  name.columns = {{"nom", true}};
  t.indexes = {key, name};
  return t;
}

struct Fields {
  long numero;
  std::string nom, prenom;
  int day, month, year;
  double moyenne;
  int classe;
  bool present;
  long fraisCents;
  std::string remarque;  // empty on four rows in five
};

Fields rowFields(std::mt19937& rng, long k) {
  static const char* last[] = {"N'Diaye", "D'Alembert", "Lefèvre", "Dupré", "Châtelet", "Gauthier-Rivière",
                               "Leroy", "Côté", "Martin", "Nguyen", "Saint-Pierre", "Bérénger"};
  static const char* first[] = {"Éloïse", "Noël", "Zoé", "Jules", "Maëlle", "Léon", "Inès", "Théo"};
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  Fields f;
  f.numero = 1 + k * 3;  // unique, ascending
  f.nom = std::string(last[pick(12)]) + " " + std::to_string(rng() % 100000);
  f.prenom = first[pick(8)];
  f.day = 1 + pick(28);
  f.month = 1 + pick(12);
  f.year = 2012 + pick(8);
  f.moyenne = pick(2001) / 100.0;
  f.classe = 1 + pick(5);
  f.present = pick(10) != 0;
  f.fraisCents = pick(100000);
  if (k % 5 == 0) {
    for (int i = 0, n = 2 + pick(8); i < n; ++i) f.remarque += "Élève sérieux, progrès en lecture ; ";
  }
  return f;
}

jet::Row row(const Fields& f) {
  const double days = static_cast<double>(jet::daysFromCivil(f.year, static_cast<unsigned>(f.month),
                                                            static_cast<unsigned>(f.day)));
  jet::Row r;
  r.emplace_back(int64_t{f.numero});
  r.emplace_back(f.nom);
  r.emplace_back(f.prenom);
  r.emplace_back(jet::DateTime{days});
  r.emplace_back(f.moyenne);
  r.emplace_back(int64_t{f.classe});
  r.emplace_back(f.present);
  r.emplace_back(jet::Currency{f.fraisCents * 100});
  if (f.remarque.empty()) r.emplace_back(std::monostate{});
  else r.emplace_back(f.remarque);
  return r;
}

std::string csvLine(const Fields& f) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%ld;%s;%s;%02d/%02d/%04d;%.2f;%d;%s;%ld,%02ld;", f.numero, f.nom.c_str(),
                f.prenom.c_str(), f.day, f.month, f.year, f.moyenne, f.classe, f.present ? "Vrai" : "Faux",
                f.fraisCents / 100, f.fraisCents % 100);
  std::string line = buf;
  for (char& c : line)
    if (c == '.') c = ',';
  // The memo holds the separator, so it is quoted as a CSV field must be.
  return line + (f.remarque.empty() ? "" : "\"" + f.remarque + "\"") + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_bench_data DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  try {
    std::mt19937 rng(42);
    std::ofstream csv(dir + "/append.csv", std::ios::binary);
    csv << "numero;nom;prenom;naissance;moyenne;classe;present;frais;remarque\n";
    for (long k = 0; k < 50000; ++k) csv << csvLine(rowFields(rng, k));
    if (!csv.flush()) throw std::runtime_error("cannot write " + dir + "/append.csv");
    jet::createDatabase(dir + "/append.mdb", jet::Version::Jet4, {layout()});

    jet::NewTable full = layout();
    std::mt19937 rng2(7);
    for (long k = 0; k < 200000; ++k) full.rows.push_back(row(rowFields(rng2, k)));
    jet::createDatabase(dir + "/export.mdb", jet::Version::Jet4, {full});
  } catch (const std::exception& e) {
    std::cerr << "make_bench_data: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
