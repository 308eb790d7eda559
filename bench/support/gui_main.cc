// The main of every GUI benchmark: one QApplication on the offscreen platform unless
// QT_QPA_PLATFORM names another, every window registered as the program does at start-up, the
// benchmarks named on the command line, then every window the benchmarks left loaded unloaded
// before the application goes.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/window_registry.h"
#include "every_window.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  installWindows();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  app::windows().unloadAll();
  return 0;
}
