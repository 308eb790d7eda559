// Reading alone: opening a base and decoding every row of every table, against the floor of
// reading the file's bytes into memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <vector>

#include "jet/db/database.h"
#include "support/test_paths.h"

namespace {

// The benchmark argument indexes this array, so the DenseRange(0, 3) calls below must match its
// four entries.
const char* const kFiles[] = {"jet4/testV2000.mdb", "jet4/test2V2000.mdb", "jet3/test2V1997.mdb",
                              "jet3/testIndexCodesV1997.mdb"};

// Seeks to the end to size the buffer, then reads the whole file in one call. This is the floor
// that BM_ReadAllRows is compared against.
void BM_FileBytes(benchmark::State& state) {
  const auto path = testsupport::corpusFile(kFiles[state.range(0)]);
  state.SetLabel(kFiles[state.range(0)]);
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    std::vector<char> bytes(size_t(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
  }
}

void BM_ReadAllRows(benchmark::State& state) {
  const auto path = testsupport::corpusFile(kFiles[state.range(0)]).string();
  state.SetLabel(kFiles[state.range(0)]);
  size_t rows = 0;
  for (auto _ : state) {
    // The base is opened inside the loop, so opening and reading the catalog are timed in every
    // round, not only the scans.
    auto db = jet::Database::open(path);
    for (const auto& e : db->tables()) {
      auto t = db->table(e.name);
      db->scan(*t, [&](const jet::Row& r) {
        benchmark::DoNotOptimize(r.data());
        ++rows;
        return true;
      });
    }
  }
  // The rows are summed over all rounds, and kIsRate divides them by the elapsed time, which gives
  // rows per second.
  state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FileBytes)->DenseRange(0, 3);
BENCHMARK(BM_ReadAllRows)->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();
