// The text-list window on a full list: 5001 lines of 10 fields loaded (reading, cutting, the
// shared records, List1 and the preview), a new base made from it (the template copied, 5001
// records written and committed), and both one after the other as the user does them.
// Offscreen, with the scripted desktop services.
//   bench_gui_text_list [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <string>

#include "app/shared_state.h"
#include "app/window_registry.h"
#include "platform/drive_lists.h"
#include "sources/fichier_texte.h"
#include "support/gui_bench.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
  Fixture() {
    const fs::path list = dir.path() / "classe.txt";
    std::string text;
    for (int i = 0; i < 5001; ++i) {
      text += "Élève" + std::to_string(i) + ";Prénom" + std::to_string(i % 97) + ";CM" + std::to_string(1 + i % 2) +
              ";12/03/2015;rue des Écoles;75005;Paris;F;0102030405;" + std::to_string(i) + "\r\n";
    }
    QFile f(QString::fromStdString(list.string()));
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the list");
    f.write(text.data(), static_cast<qint64>(text.size()));
    f.close();
    window = &app::windows().show<sources::Fichier_texte>();
    window->Dir1->setPath(QString::fromStdString(dir.path().string()));
    window->File1->setFileName(QStringLiteral("classe.txt"));
    window->listPath = window->File1->filePath();
    window->Option1->setChecked(true);
    base = dir.path() / "classe.mdb";
  }

  testsupport::TempDir dir;
  testsupport::ScriptedServices ui;
  sources::Fichier_texte* window = nullptr;
  fs::path base;
};

void BM_LoadList(benchmark::State& state) {
  Fixture& f = benchsupport::once<Fixture>();
  for (auto _ : state) {
    f.window->chargement->click();
    QApplication::processEvents();  // the list and the preview drawn
  }
  state.counters["items"] = app::shared().rowCount;
  state.counters["fields"] = app::shared().activeBase.lastFieldIndex;
}
BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond);

void BM_CreateBase(benchmark::State& state) {
  Fixture& f = benchsupport::once<Fixture>();
  f.window->chargement->click();
  benchsupport::timeRounds(state, [&] { fs::remove(f.base); }, [&] { f.window->creer->click(); });
  state.counters["records"] = app::shared().rowCount;
}
BENCHMARK(BM_CreateBase)->Unit(benchmark::kMillisecond);

void BM_LoadThenCreateBase(benchmark::State& state) {
  Fixture& f = benchsupport::once<Fixture>();
  benchsupport::timeRounds(
      state, [&] { fs::remove(f.base); },
      [&] {
        f.window->chargement->click();
        QApplication::processEvents();
        f.window->creer->click();
      });
  state.counters["records"] = app::shared().rowCount;
  if (f.ui.messages.empty() || !f.ui.messages.back().text.contains(QStringLiteral("est créée")))
    state.SkipWithError("the base was not made");
}
BENCHMARK(BM_LoadThenCreateBase)->Unit(benchmark::kMillisecond);

}  // namespace
