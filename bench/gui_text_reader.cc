// The text reader alone, on the files that once made it slow: one line of quoted items
// separated by commas (each item used to scan to the end of its line), and a full list of
// 5001 lines. Items per second show that the time grows with the file, not faster.
//   bench_gui_text_reader [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <QFile>
#include <filesystem>
#include <string>

#include "platform/text_items.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

QString writeList(const testsupport::TempDir& dir, const std::string& text) {
  const QString path = QString::fromStdString((dir.path() / "liste.txt").string());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the list");
  f.write(text.data(), static_cast<qint64>(text.size()));
  return path;
}

void readWhole(benchmark::State& state, const QString& path) {
  int64_t items = 0;
  for (auto _ : state) {
    platform::TextItemReader reader(path);
    while (!reader.atEnd()) {
      benchmark::DoNotOptimize(reader.readTextItem());
      ++items;
    }
  }
  state.SetItemsProcessed(items);
}

// N quoted items on one line: "Élève 1","Élève 2",...
void QuotedItemsOnOneLine(benchmark::State& state) {
  testsupport::TempDir dir;
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += (i ? ",\"" : "\"") + std::string("Élève ") + std::to_string(i) + '"';
  text += "\r\n";
  readWhole(state, writeList(dir, text));
}
BENCHMARK(QuotedItemsOnOneLine)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// The largest list the windows take: 5001 lines of ten fields, the first two quoted.
void FullList(benchmark::State& state) {
  testsupport::TempDir dir;
  std::string text;
  for (int i = 0; i < 5001; ++i)
    text += "\"Élève" + std::to_string(i) + "\",\"Prénom" + std::to_string(i % 97) + "\";CM" + std::to_string(1 + i % 2) +
            ";12/03/2015;rue des Écoles;75005;Paris;F;0102030405;" + std::to_string(i) + "\r\n";
  readWhole(state, writeList(dir, text));
}
BENCHMARK(FullList)->Unit(benchmark::kMillisecond);

}  // namespace
