// The list editor on a full Orvaline base (5001 pupils, as many as the shared records hold): from the menu item
// "liste depuis \"Orvaline\"" and the password to the loaded table, the list view of all 39
// fields, and a search with ORDER BY. Offscreen, with the scripted desktop services.
//   bench_gui_list_editor [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <stdexcept>

#include "app/extrac.h"
#include "app/shared_state.h"
#include "app/window_registry.h"
#include "editor/list_editor.h"
#include "support/gui_bench.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

struct Fixture : benchsupport::WindowFixture<app::extrac> {
  Fixture() {
    if (!prefix.ok()) throw std::runtime_error("quillon-mdb sample: " + prefix.error());
    qputenv("WINEPREFIX", QByteArray::fromStdString(prefix.root().string()));
    window = &app::windows().show<app::extrac>();
  }
  void openOrvaline() {
    child<QAction>("mnuorvaline")->trigger();
    child<QLineEdit>("Text1")->setText(QStringLiteral("orvaline"));
    child<QPushButton>("Command2")->click();
  }

  testsupport::SamplePrefix prefix{"--pupils 5001"};
  testsupport::ScriptedServices ui;
};

void BM_OrvalinePresetLoad(benchmark::State& state) {
  Fixture& f = benchsupport::once<Fixture>();
  for (auto _ : state) {
    f.openOrvaline();
    QApplication::processEvents();
  }
  state.counters["pupils"] = app::shared().rowCount;
}
BENCHMARK(BM_OrvalinePresetLoad)->Unit(benchmark::kMillisecond);

void BM_ShowListAll39Fields(benchmark::State& state) {
  Fixture& f = benchsupport::once<Fixture>();
  f.openOrvaline();
  f.child<QPushButton>("tous")->click();
  for (auto _ : state) {
    f.child<QPushButton>("voir_liste")->click();
    QApplication::processEvents();  // the grid drawn
  }
  state.counters["rows"] = app::shared().rowCount;
}
BENCHMARK(BM_ShowListAll39Fields)->Unit(benchmark::kMillisecond);

void BM_SearchWithOrderBy(benchmark::State& state) {
  Fixture& f = benchsupport::once<Fixture>();
  f.openOrvaline();
  f.child<QPushButton>("tous")->click();
  // niveau contient "C": CP to CM2, about half the school, ordered by the family name.
  f.child<QListWidget>("List2")->setCurrentRow(32);
  f.child<QListWidget>("List3")->setCurrentRow(4);
  f.child<QLineEdit>("critere")->setText(QStringLiteral("C"));
  for (auto _ : state) {
    f.child<QPushButton>("recherche")->click();
    QApplication::processEvents();
  }
  state.counters["rows"] = app::shared().rowCount;
}
BENCHMARK(BM_SearchWithOrderBy)->Unit(benchmark::kMillisecond);

}  // namespace
