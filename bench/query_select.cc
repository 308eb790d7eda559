// The cost of the list editor's statements on rows in memory: a condition on text, a LIKE,
// a date through CVDATE, and ORDER BY on text (General order) and on numbers, over a table of
// pupils the size of the list editor's grid (5001 rows) and ten times that.
#include <benchmark/benchmark.h>

#include <random>

#include "jet/query/sql_eval.h"
#include "jet/query/sql_parser.h"
#include "jet/util/vb_text.h"

namespace {

// The column order here is the order in which rows() supplies each row's values: two texts, the
// level, the birth date and the running number.
jet::TableDef pupils() {
  jet::TableDef t;
  t.name = "enfants";
  const std::pair<const char*, jet::ColumnType> cols[] = {{"nomenfants", jet::ColumnType::Text},
                                                          {"prenom", jet::ColumnType::Text},
                                                          {"niveau", jet::ColumnType::Text},
                                                          {"naissance", jet::ColumnType::DateTime},
                                                          {"numero", jet::ColumnType::Long}};
  for (const auto& [name, type] : cols) {
    jet::ColumnDef c;
    c.name = name;
    c.type = type;
    t.columns.push_back(c);
  }
  return t;
}

// The fixed seed gives every run, and both sizes, the same rows. Names mix accents, a ligature and
// lower case and get a number below 1000, for example "Lefèvre42". Dates are 1 January 2010 plus 0
// to 2999 days, so they fall on both sides of the 1 September 2014 used by DateAfter. numero is
// the row's position, so ORDER BY numero is a total order.
std::vector<jet::Row> rows(size_t n) {
  std::mt19937 rng(7);
  const char* names[] = {"Dupont", "Lefèvre", "Élodie", "martin", "Durand", "Œuvray", "Zoé", "Ange", "Bérénice", "Lucas"};
  const char* levels[] = {"PS", "MS", "GS", "CP", "CE1", "CE2", "CM1", "CM2"};
  std::vector<jet::Row> out;
  for (size_t i = 0; i < n; ++i) {
    out.push_back({std::string(names[rng() % 10]) + std::to_string(rng() % 1000), std::string(names[rng() % 10]),
                   std::string(levels[rng() % 8]),
                   jet::DateTime{static_cast<double>(jet::daysFromCivil(2010, 1, 1) + rng() % 3000)},
                   static_cast<int64_t>(i)});
  }
  return out;
}

// The table, the rows and the parsed statement are made once, outside the timing. selectRows takes
// its rows by value, so each round copies the data; that copy is timed too, and CopyOnly measures
// it alone. Items count rows per round times rounds.
void run(benchmark::State& state, const char* sql) {
  const jet::TableDef t = pupils();
  const std::vector<jet::Row> data = rows(static_cast<size_t>(state.range(0)));
  const jet::sql::Select s = jet::sql::parseSelect(sql);
  for (auto _ : state) {
    auto copy = data;
    auto result = jet::sql::selectRows(s, t, jet::Version::Jet4, std::move(copy));
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The literal is lower case while the stored levels are upper case, so the timing includes
// whatever case handling the comparison does.
void TextEquals(benchmark::State& s) { run(s, "SELECT *  FROM enfants WHERE niveau='cm2' ORDER BY numero"); }
void LikeContains(benchmark::State& s) { run(s, "SELECT *  FROM enfants WHERE nomenfants like '*ÈVR*' ORDER BY numero"); }
void DateAfter(benchmark::State& s) { run(s, "SELECT *  FROM enfants WHERE naissance>CVDATE(' 01/09/2014')  ORDER BY numero"); }
void OrderByText(benchmark::State& s) { run(s, "SELECT * FROM enfants ORDER BY nomenfants"); }
// With no WHERE and no ORDER BY, this is the floor to subtract from the other statements' times.
void CopyOnly(benchmark::State& s) { run(s, "SELECT * FROM enfants"); }

// Each statement runs on 5001 and on 50000 rows; a similar rate of items per second at both sizes
// means the cost grows linearly with the rows.
BENCHMARK(CopyOnly)->Arg(5001)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(TextEquals)->Arg(5001)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(LikeContains)->Arg(5001)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(DateAfter)->Arg(5001)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(OrderByText)->Arg(5001)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
