// The whole show as a viewer sees it: the real program's loop in its window (run under
// Xvfb, e.g. source scripts/services.sh), on the real clock, with the soundtrack, for its
// 198 seconds. Reports the live frame rate: frames presented per second of the run.
// The data files are read from QUENVARRA_DATA_DIR, or from the build's data folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "shell/show.h"

#ifndef QUENVARRA_DEFAULT_DATA_DIR
#define QUENVARRA_DEFAULT_DATA_DIR "data"
#endif

namespace {

void BM_WholeShowLive(benchmark::State& state) {
  const char* data = std::getenv("QUENVARRA_DATA_DIR");
  if (chdir(data != nullptr ? data : QUENVARRA_DEFAULT_DATA_DIR) != 0) {
    state.SkipWithError("no data folder (set QUENVARRA_DATA_DIR)");
    return;
  }
  double frames = 0.0;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    show_main();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += g_show_loop.frames_presented;
  }
  state.counters["frames"] = frames;
  state.counters["fps"] = seconds > 0.0 ? frames / seconds : 0.0;
}
BENCHMARK(BM_WholeShowLive)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
