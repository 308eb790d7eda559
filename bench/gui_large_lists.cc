// Large lists filled in their windows until they settle (the list drawn, every event handled):
// a text list of 5004 lines loaded in the text-list window (5001 kept), and a pupil list of
// 5004 names read into the picker of the folders window; beside them the same 5004 items put
// in a list box one by one (as the picker did), in one insertion (as the text-list window did)
// and in one step (platform::fillList).
//
// Run it offscreen, or on a display with the screen reader's bridge on to see what the
// reader's bridge costs (bench/run does both):
//   xvfb-run -a dbus-run-session -- env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
//     bench_gui_large_lists   (one command line)
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <string>

#include "app/shared_state.h"
#include "app/window_registry.h"
#include "platform/drive_lists.h"
#include "platform/list_fill.h"
#include "pupils/fichier_dossier.h"
#include "sources/fichier_texte.h"
#include "support/gui_bench.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 5004;

void writeFile(const fs::path& path, const std::string& text) {
  QFile f(QString::fromStdString(path.string()));
  if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + path.string());
  f.write(text.data(), static_cast<qint64>(text.size()));
}

// Every event the fill left behind handled: the delayed layout, the painting, the bridge.
void settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents);
  }
}

struct Fixture {
  Fixture() {
    std::string list;
    std::string pupils;
    for (int i = 0; i < kLines; ++i) {
      list += "Élève" + std::to_string(i) + ";Prénom" + std::to_string(i % 97) + ";CM" + std::to_string(1 + i % 2) +
              ";12/03/2015\r\n";
      pupils += "NOM" + std::to_string(i) + " Prénom" + std::to_string(i % 97) + "\r\n";
      items << QStringLiteral("Élément %1").arg(i);
    }
    writeFile(dir.path() / "classe.txt", list);
    writeFile(pupilFile, pupils);
    // The bridge, when asked for, comes up once the event loop has reached the accessibility bus.
    QElapsedTimer waited;
    waited.start();
    while (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") && !QAccessible::isActive() &&
           waited.elapsed() < 5000)
      QApplication::processEvents(QEventLoop::AllEvents, 50);
  }

  sources::Fichier_texte& textWindow() {
    auto& w = app::windows().show<sources::Fichier_texte>();
    w.Dir1->setPath(QString::fromStdString(dir.path().string()));
    w.File1->setFileName(QStringLiteral("classe.txt"));
    w.listPath = w.File1->filePath();
    w.Option1->setChecked(true);
    return w;
  }

  testsupport::TempDir dir;
  fs::path pupilFile = dir.path() / "eleves.txt";
  QStringList items;
  testsupport::ScriptedServices ui;
};

void report(benchmark::State& state, int count) {
  state.counters["items"] = count;
  state.counters["bridge"] = QAccessible::isActive() ? 1 : 0;
}

void BM_TextListWindowSettles(benchmark::State& state) {
  Fixture& f = benchsupport::once<Fixture>();
  sources::Fichier_texte& w = f.textWindow();
  settle();
  for (auto _ : state) {
    w.chargement->click();
    settle();
  }
  report(state, w.List1->count());
}
BENCHMARK(BM_TextListWindowSettles)->Unit(benchmark::kMillisecond);

void BM_PupilPickerSettles(benchmark::State& state) {
  Fixture& f = benchsupport::once<Fixture>();
  auto& w = app::windows().show<pupils::fichier_dossier>();
  settle();
  auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
  for (auto _ : state) {
    f.ui.fileAnswers.push_back(QString::fromStdString(f.pupilFile.string()));
    w.findChild<QAction*>(QStringLiteral("mnufichiertexte"))->trigger();
    settle();
  }
  report(state, list->count());
}
BENCHMARK(BM_PupilPickerSettles)->Unit(benchmark::kMillisecond);

// A shown list box of its own, filled by `fill`.
template <class Fill>
void listSettles(benchmark::State& state, Fill fill) {
  Fixture& f = benchsupport::once<Fixture>();
  QListWidget list;
  list.setUniformItemSizes(true);
  list.resize(400, 600);
  list.show();
  settle();
  for (auto _ : state) {
    fill(list, f.items);
    settle();
  }
  report(state, list.count());
}

void BM_ListFilledOneByOne(benchmark::State& state) {
  listSettles(state, [](QListWidget& list, const QStringList& items) {
    list.clear();
    for (const QString& item : items) list.addItem(item);
  });
}
BENCHMARK(BM_ListFilledOneByOne)->Unit(benchmark::kMillisecond);

// One insertion of every row (QListWidget::addItems), as the text-list window did.
void BM_ListFilledByOneInsertion(benchmark::State& state) {
  listSettles(state, [](QListWidget& list, const QStringList& items) {
    list.clear();
    list.addItems(items);
  });
}
BENCHMARK(BM_ListFilledByOneInsertion)->Unit(benchmark::kMillisecond);

void BM_ListFilledInOneStep(benchmark::State& state) {
  listSettles(state, [](QListWidget& list, const QStringList& items) { platform::fillList(&list, items); });
}
BENCHMARK(BM_ListFilledInOneStep)->Unit(benchmark::kMillisecond);

}  // namespace
