// Pieces the GUI benchmarks share. They run under gui_main.cc: one QApplication, offscreen
// unless QT_QPA_PLATFORM names another platform, every window unloaded at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <QObject>
#include <QString>

namespace benchsupport {

// The fixture of a benchmark file, made on first use and kept for every benchmark of the run.
template <class F>
F& once() {
  static F f;
  return f;
}

// A fixture around one window: its children found by objectName.
template <class W>
struct WindowFixture {
  template <class C>
  C* child(const char* name) {
    return window->template findChild<C*>(QString::fromUtf8(name));
  }

  W* window = nullptr;
};

// Each round of `state`: `prepare` with the clock stopped, then `measure` timed.
template <class Prepare, class Measure>
void timeRounds(benchmark::State& state, Prepare prepare, Measure measure) {
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    measure();
  }
}

}  // namespace benchsupport
