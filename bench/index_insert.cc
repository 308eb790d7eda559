// Index keys and index inserts: the cost of a text key, and of adding one entry to a tree that
// already holds 1k, 5k, 20k or 50k entries (it should grow like log n), with a writer kept for
// the whole operation and with a fresh writer per row (as an append of single records does).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "jet/db/database.h"
#include "jet/file/page_store.h"
#include "jet/index/index_key.h"
#include "jet/index/index_writer.h"
#include "support/test_paths.h"

namespace {

std::string name(std::mt19937& rng) {
  static const char* first[] = {"Éloïse", "Jean-Noël", "Zoé", "Chloé", "Anaïs", "Raphaël", "Maëlle", "Noé"};
  static const char* last[] = {"N'Diaye", "D'Alembert", "Lefèvre", "Dupré", "Châtelet", "Müller", "Leroy"};
  std::uniform_int_distribution<size_t> a(0, std::size(first) - 1), b(0, std::size(last) - 1), n(0, 999999);
  return std::string(last[b(rng)]) + " " + first[a(rng)] + " " + std::to_string(n(rng));
}

void textKey(benchmark::State& state, jet::Version ver) {
  std::mt19937 rng(7);
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) names.push_back(name(rng));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(jet::textSortKey(names[i++ % names.size()], ver));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(textKey, jet3, jet::Version::Jet3);
BENCHMARK_CAPTURE(textKey, jet4, jet::Version::Jet4);

// A copy of a Jet 4 base whose text index B (Table1 of testV2000) holds `n` more entries.
struct Filled {
  testsupport::TempDir dir;
  std::unique_ptr<jet::PageStore> store;
  std::shared_ptr<const jet::TableDef> table;
  jet::Version ver = jet::Version::Jet4;
  std::mt19937 rng{42};
  uint32_t next = 0;

  explicit Filled(int n) {
    const auto path = dir.copy(testsupport::corpusFile("jet4/testV2000.mdb"));
    {
      auto db = jet::Database::open(path.string());
      table = db->table("Table1");
      ver = db->version();
    }
    store = jet::PageStore::open(path.string());
    jet::IndexWriter writer(*store, *table, table->realIndexes[1]);
    for (int i = 0; i < n; ++i) add(writer);
  }
  void add(jet::IndexWriter& writer) {
    std::string key;
    jet::appendColumnKey(key, table->columns[1], name(rng), true, ver);
    ++next;
    writer.insert(key, 0x100000 + next / 200, static_cast<uint8_t>(next % 200));
  }
};

void insertKeptWriter(benchmark::State& state) {
  Filled f(static_cast<int>(state.range(0)));
  jet::IndexWriter writer(*f.store, *f.table, f.table->realIndexes[1]);
  for (auto _ : state) f.add(writer);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(insertKeptWriter)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(50000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void insertWriterPerRow(benchmark::State& state) {
  Filled f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    jet::IndexWriter writer(*f.store, *f.table, f.table->realIndexes[1]);
    f.add(writer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(insertWriterPerRow)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(50000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
