// The folders-and-files window on a pupil list of 5001 (as many as the picker holds) read from a
// text file: the list filled from the file, then "tous" and "Créer les dossiers ou les
// fichiers" making one folder per pupil. Offscreen, with the scripted desktop services.
//   bench_gui_pupil_folders [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>

#include "app/shared_state.h"
#include "app/window_registry.h"
#include "platform/drive_lists.h"
#include "pupils/fichier_dossier.h"
#include "support/gui_bench.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// One count serves both the list written by the fixture and the check that each pupil got one
// folder.
constexpr int kPupils = 5001;

struct Fixture : benchsupport::WindowFixture<pupils::fichier_dossier> {
  Fixture() {
    std::ofstream out(list, std::ios::binary);
    for (int i = 0; i < kPupils; ++i) out << "NOM" << i << " Pr\xe9nom" << i % 97 << "\r\n";
    out.close();
    window = &app::windows().show<pupils::fichier_dossier>();
  }
  // The file answer is queued before the menu item is triggered, so it is waiting when that item
  // asks for a file.
  void fill() {
    ui.fileAnswers.push_back(QString::fromStdString(list.string()));
    child<QAction>("mnufichiertexte")->trigger();
  }

  // Declared before `list`, whose initialiser reads `dir.path()`; members are built in declaration
  // order, so this order must stay.
  testsupport::TempDir dir;
  fs::path list = dir.path() / "eleves.txt";
  testsupport::ScriptedServices ui;
};

void BM_FillFromTextFile(benchmark::State& state) {
  Fixture& f = benchsupport::once<Fixture>();
  for (auto _ : state) {
    f.fill();
    QApplication::processEvents();
  }
  // The count is read once after the loop, so it reports the list as the last round left it.
  state.counters["pupils"] = f.child<QListWidget>("List1")->count();
}
BENCHMARK(BM_FillFromTextFile)->Unit(benchmark::kMillisecond);

void BM_TickAllAndCreateFolders(benchmark::State& state) {
  Fixture& f = benchsupport::once<Fixture>();
  f.fill();
  const fs::path destination = f.dir.path() / "dest";
  fs::create_directories(destination);
  f.child<platform::FolderList>("Dir1")->setPath(QString::fromStdString(destination.string()));
  f.child<QRadioButton>("Option1")->click();
  // Kept outside the loop so the counter reports the last round's folder count.
  size_t made = 0;
  for (auto _ : state) {
    // Untimed reset: the previous round's "Groupe" is removed, every tick cleared with "aucun",
    // and old messages dropped, so each round starts alike.
    state.PauseTiming();
    fs::remove_all(destination / "Groupe");
    f.child<QLineEdit>("Text1")->setText(QStringLiteral("Groupe"));
    f.child<QPushButton>("aucun")->click();
    f.ui.messages.clear();
    state.ResumeTiming();
    f.child<QPushButton>("tous")->click();
    f.child<QPushButton>("cr_dossier")->click();
    QApplication::processEvents();
    state.PauseTiming();
    // Counts the entries made under "Groupe": with 5001 pupils exactly 5001 are expected, along
    // with exactly one message, else the run is skipped.
    made = static_cast<size_t>(std::distance(fs::directory_iterator(destination / "Groupe"), fs::directory_iterator()));
    if (made != kPupils || f.ui.messages.size() != 1) state.SkipWithError("not one folder per pupil");
    state.ResumeTiming();
  }
  state.counters["folders"] = static_cast<double>(made);
}
BENCHMARK(BM_TickAllAndCreateFolders)->Unit(benchmark::kMillisecond);

}  // namespace
