// The Base élèves coding of 5001 pupils against the real INSEE files installed beside the
// program: the files read and the records coded (the button's work without the window), and
// the whole button of base_eleve_orvaline offscreen (the lists of forty thousand lines filled
// and the table rebuilt as well). Each round codes the same freshly loaded records.
//   bench_gui_baseeleves_coding [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <QFile>
#include <QPushButton>
#include <memory>

#include "app/shared_state.h"
#include "app/window_registry.h"
#include "baseeleves/coding.h"
#include "baseeleves/export_window.h"
#include "baseeleves/insee_files.h"
#include "baseeleves/uai.h"
#include "support/gui_bench.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

constexpr int kPupils = 5001;

QString installed(const char* name) { return QString::fromStdString((testsupport::binDir() / name).string()); }

// 5001 Orvaline pupils born in 1200 communes of the file, typed with spaces as schools type
// them, one in ten in a commune that is not there.
const app::TextGrid& loadedPupils() {
  static const std::unique_ptr<app::TextGrid> grid = [] {
    QFile file(installed("INSEE_COMMUNES.txt"));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("INSEE_COMMUNES.txt is not installed");
    const QList<QByteArray> lines = file.readAll().split('\n');
    QStringList names;
    for (qsizetype i = 0; i < lines.size() && names.size() < 1200; i += 31)
      names << QString::fromLatin1(lines[i].left(lines[i].indexOf(';'))).replace(u'-', u' ');
    auto g = std::make_unique<app::TextGrid>();
    const char* levels[] = {"PS", "MS", "GS", "CP", "CE1", "CE2", "CM1", "CM2"};
    for (int r = 0; r < kPupils; ++r) {
      g->at(r, 0) = QStringLiteral("NOM%1").arg(r);
      g->at(r, 1) = QStringLiteral("Prénom");
      g->at(r, 2) = QStringLiteral("02/09/2024");
      g->at(r, 3) = QString::number(r + 1);
      g->at(r, 4) = QStringLiteral("%1/%2/2018").arg(1 + r % 28, 2, 10, QChar(u'0')).arg(1 + r % 12, 2, 10, QChar(u'0'));
      g->at(r, 5) = r % 10 == 9 ? QStringLiteral("VILLE INCONNUE %1").arg(r % 50) : names[r % names.size()];
      g->at(r, 6) = r % 2 ? QStringLiteral("F") : QStringLiteral("M");
      g->at(r, 32) = QString::fromLatin1(levels[r % 8]);
    }
    return g;
  }();
  return *grid;
}

void BM_ReadInseeFilesAndCode5001Pupils(benchmark::State& state) {
  const app::TextGrid& pupils = loadedPupils();
  auto grid = std::make_unique<app::TextGrid>();
  baseeleves::NomenclatureCoding coding;
  benchsupport::timeRounds(
      state, [&] { *grid = pupils; },
      [&] {
        const baseeleves::InseeFiles files =
            baseeleves::readInseeFiles(installed("INSEE_COMMUNES.txt"), installed("INSEE_PAYS.txt"));
        coding.run(baseeleves::orvalineLayout(), *grid, kPupils, files.communes, QStringLiteral("0251234A"),
                   QStringLiteral("2026"), 1);
        benchmark::DoNotOptimize(grid->at(kPupils - 1, 5));
      });
  state.counters["pupils"] = kPupils;
}
BENCHMARK(BM_ReadInseeFilesAndCode5001Pupils)->Unit(benchmark::kMillisecond);

void BM_CodingButtonOfTheOrvalineWindow(benchmark::State& state) {
  testsupport::ScriptedServices ui;
  app::shared().rowCount = kPupils;
  auto& window = app::windows().show<baseeleves::base_eleve_orvaline>();
  window.setSchoolUai(QStringLiteral("0251234A"));
  benchsupport::timeRounds(
      state, [] { app::shared().dataGrid = loadedPupils(); }, [&] { window.mise_a_jour->click(); });
  app::windows().unloadAll();
}
BENCHMARK(BM_CodingButtonOfTheOrvalineWindow)->Unit(benchmark::kMillisecond);

}  // namespace
