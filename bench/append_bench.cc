// Appending records through the table-type record set, and what each one costs as the table
// grows: 5,000 pupils into the sample Orvaline base (a unique Integer index and a text index),
// and 50,000 rows into a Jet 4 table with a text index. The cost per record is reported for the
// rows 0-1k, 1k-5k, 5k-20k and 20k-50k (CPU time); with a B-tree per index it should grow like log n
// (so that the whole append grows no faster than n log n): `growth` is the last window's cost
// over the first one's, `log_ratio` what log n alone would give.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <random>

#include "jet/write/create.h"
#include "jet/write/table_appender.h"
#include "support/test_paths.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of this thread in microseconds: the machine the benchmarks run on is shared, and
// wall time per window would measure the neighbours.
double cpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

std::string pupilName(std::mt19937& rng) {
  static const char* last[] = {"N'Diaye", "D'Alembert", "Lefèvre", "Dupré", "Châtelet", "Gauthier-Rivière",
                               "Leroy",   "Côté",       "Martin",  "Nguyen", "Saint-Pierre"};
  std::uniform_int_distribution<size_t> b(0, std::size(last) - 1);
  std::uniform_int_distribution<int> n(0, 99999);
  return std::string(last[b(rng)]) + " " + std::to_string(n(rng));
}

// Appends `total` records with `fill`, timing each window [bounds[i], bounds[i+1]); one
// commit at the end, as one write operation.
template <typename Fill>
void appendTimed(benchmark::State& state, jet::TableAppender& t, jet::WriteSession& s, const std::vector<int>& bounds,
                 Fill fill) {
  const auto start = Clock::now();
  int k = 0;
  double firstCost = 0, lastCost = 0;
  for (size_t w = 0; w + 1 < bounds.size(); ++w) {
    const double t0 = cpuMicros();
    for (; k < bounds[w + 1]; ++k) {
      t.addNew();
      fill(k);
      t.update();
    }
    const double us = (cpuMicros() - t0) / (bounds[w + 1] - bounds[w]);
    state.counters["cpu_us_per_rec_to_" + std::to_string(bounds[w + 1])] = us;
    if (w == 0) firstCost = us;
    lastCost = us;
  }
  const auto c0 = Clock::now();
  s.commit();
  state.counters["commit_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - c0).count();
  state.counters["total_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  state.counters["growth"] = lastCost / firstCost;
  state.counters["log_ratio"] = std::log(double(bounds.back())) / std::log(double(bounds[1]));
}

void orvaline5000Pupils(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    testsupport::TempDir dir;
    const auto tool = testsupport::binDir() / "quillon-mdb";
    const auto made = testsupport::run(testsupport::shellQuote(tool.string()) + " sample " +
                                       testsupport::shellQuote(dir.path().string()));
    if (made.status != 0) {
      state.SkipWithError(("quillon-mdb sample failed: " + made.err).c_str());
      return;
    }
    const auto base = dir.path() / "ORVALINE" / "ORVALINE.MDB";
    state.ResumeTiming();
    auto s = jet::WriteSession::open(base.string());
    auto t = s->table("enfants");
    std::mt19937 rng(5);
    appendTimed(state, *t, *s, {0, 1000, 5000}, [&](int k) {
      t->setText(0, pupilName(rng));
      t->setText(1, "Éloïse");
      t->setText(2, "01/09/2020");
      t->setText(3, std::to_string(1000 + k));  // pupil number: unique
      t->setText(4, "14/07/2015");
      t->setText(5, "Alençon");
      t->setText(6, k % 2 ? "F" : "M");
      t->setText(8, std::to_string(k) + " rue des Écoles");
      t->setText(9, "61990");
      t->setText(10, "Valbrune-sur-Orne");
      t->setText(12, "N'Diaye");
      t->setText(13, "Fatou");
      t->setText(31, "0" + std::to_string(1 + k % 6));
      t->setText(32, "CE1");
    });
  }
}
BENCHMARK(orvaline5000Pupils)->Iterations(1)->Unit(benchmark::kMillisecond);

void jet4TextIndex50000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    testsupport::TempDir dir;
    const auto base = dir.path() / "liste.mdb";
    jet::NewTable request;
    request.name = "liste";
    for (const char* n : {"nom", "ville"}) {
      jet::NewColumn c;
      c.name = n;
      c.type = jet::ColumnType::Text;
      c.size = 60;
      request.columns.push_back(c);
    }
    jet::NewColumn num;
    num.name = "numero";
    num.type = jet::ColumnType::Long;
    request.columns.push_back(num);
    jet::NewIndex ix;
    ix.name = "nom";
    ix.columns = {{"nom", true}};
    request.indexes = {ix};
    jet::createDatabase(base.string(), jet::Version::Jet4, {request});
    state.ResumeTiming();
    auto s = jet::WriteSession::open(base.string());
    auto t = s->table("liste");
    std::mt19937 rng(9);
    appendTimed(state, *t, *s, {0, 1000, 5000, 20000, 50000}, [&](int k) {
      t->setText(0, pupilName(rng));
      t->setText(1, "Bois-l'Évêque");
      t->setText(2, std::to_string(k));
    });
  }
}
BENCHMARK(jet4TextIndex50000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
