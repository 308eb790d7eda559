// The Base élèves import of a whole school: extracts of 5000 pupils (and 5000 guardian lines)
// read, converted and previewed, then appended to an Orvaline base of 5000 pupils, every one of
// whom the extract names again, so that the duplicate scan finds 5000 pairs. Through the window,
// offscreen; the scripted desktop services answer the message boxes at once.
//   bench_gui_be1d_import [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/shared_state.h"
#include "app/window_registry.h"
#include "editor/flex_grid.h"
#include "editor/list_output.h"
#include "platform/dao.h"
#include "platform/drive_lists.h"
#include "support/gui_bench.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"
#include "transfers/import_be1d.h"

namespace {

namespace fs = std::filesystem;

QString qpath(const fs::path& p) { return QString::fromUtf8(p.u8string().c_str()); }

void writeLines(const fs::path& path, const QStringList& lines) {
  std::ofstream out(path, std::ios::binary);
  const QByteArray bytes = editor::toWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  out.write(bytes.constData(), bytes.size());
}

struct Fixture {
  Fixture() {
    drive = dir.path() / "c";
    const auto made = testsupport::writeSamples(drive, "--pupils 5000");
    if (made.status != 0) throw std::runtime_error("quillon-mdb sample: " + made.err);
    original = drive / "ORVALINE" / "ORIGINAL.MDB";
    fs::copy_file(drive / "ORVALINE" / "ORVALINE.MDB", original);
    // The extracts name the pupils of the base itself.
    QStringList pupils = {QStringLiteral("Nom;Prénom;;;;Date d'entrée;;;;;;;;Date de naissance;Commune de naissance;;;"
                                         "Sexe;Adresse;Code postal;Commune")};
    QStringList guardians = {QStringLiteral("Nom;Prénom;;;;Nom responsable;Prénom responsable;;Lien;Téléphone;;;"
                                            "Profession")};
    auto db = dao::Database::open(qpath(drive / "ORVALINE" / "ORVALINE.MDB"));
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM enfants"));
    for (; !rs->eof(); rs->moveNext()) {
      auto v = [&](int i) { return rs->value(i).value_or(QString()); };
      QStringList c(21);
      c[0] = v(0);
      c[1] = v(1);
      c[5] = v(2);
      c[13] = v(4);
      c[14] = v(5);
      c[17] = v(6) == QStringLiteral("F") ? QStringLiteral("Féminin") : QStringLiteral("Masculin");
      c[18] = v(8);
      c[19] = v(9);
      c[20] = v(10);
      pupils << c.join(u';');
      QStringList g(13);
      g[0] = v(0);
      g[1] = v(1);
      g[5] = v(12);
      g[6] = v(13);
      g[8] = v(14);
      g[9] = v(15);
      g[12] = v(16);
      guardians << g.join(u';');
    }
    db->close();
    fs::create_directories(drive / "BE1D");
    writeLines(drive / "BE1D" / "eleves.csv", pupils);
    writeLines(drive / "BE1D" / "responsables.csv", guardians);

    ui.driveList = {{"c:", qpath(drive)}};
    window = &app::windows().show<transfers::import_be1d>();
    window->Dir1->setPath(qpath(drive / "BE1D"));
    select(window->File1, QStringLiteral("eleves.csv"));
    window->Command1->click();
    select(window->File1, QStringLiteral("responsables.csv"));
    window->Command2->click();
    window->completer->click();
    window->Dir2->setPath(qpath(drive / "ORVALINE"));
    select(window->File2, QStringLiteral("ORVALINE.MDB"));
  }
  static void select(platform::FileList* list, const QString& name) {
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    if (found.size() != 1) throw std::runtime_error("file not listed: " + name.toStdString());
    list->setCurrentItem(found.front());
  }
  // The target as it was before any import.
  void freshTarget() {
    fs::copy_file(original, drive / "ORVALINE" / "ORVALINE.MDB", fs::copy_options::overwrite_existing);
    ui.messages.clear();
  }

  testsupport::TempDir dir;
  fs::path drive, original;
  testsupport::ScriptedServices ui;
  transfers::import_be1d* window = nullptr;
};

// "Lecture des données" then "Lancer l'exportation": both extracts read, converted, merged and
// previewed; the target scanned, 5000 duplicate warnings made, 5000 pupils appended.
void BM_ImportWholeSchool(benchmark::State& state) {
  Fixture& f = benchsupport::once<Fixture>();
  benchsupport::timeRounds(
      state, [&] { f.freshTarget(); },
      [&] {
        f.window->chargement->click();
        f.window->completer->click();
        f.window->lancer_export->click();
        QApplication::processEvents();
      });
  state.counters["rows"] = f.window->tableau->Rows();
  state.counters["messages"] = static_cast<double>(f.ui.messages.size());
}
BENCHMARK(BM_ImportWholeSchool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The write alone: scan, duplicate warnings and the append of 5000 pupils.
void BM_WriteToBase(benchmark::State& state) {
  Fixture& f = benchsupport::once<Fixture>();
  f.window->chargement->click();
  benchsupport::timeRounds(
      state,
      [&] {
        f.freshTarget();
        f.window->completer->click();
      },
      [&] { f.window->lancer_export->click(); });
  state.counters["messages"] = static_cast<double>(f.ui.messages.size());
}
BENCHMARK(BM_WriteToBase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
