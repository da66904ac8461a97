// What a seek costs the tuning program before the picture can be drawn: restoring the
// nearest snapshot and simulating up to the frame, at its worst (the frame just before
// the next snapshot, 299 frames to simulate), late in the show where the swarm is
// busiest. The sound's restart is on top of this (decoder placed, output prefilled).
#include <benchmark/benchmark.h>

#include "script/frame_source.h"
#include "tune_seek.h"

namespace {

void BM_TuneSeekBackWorstCase(benchmark::State& state) {
  show_state_fresh();
  tune_seek_reset();
  const int64_t frame = state.range(0) * TUNE_SNAPSHOT_FRAMES - 1;
  tune_seek_before(frame + 1);  // the show played up to there once: snapshots taken
  int64_t simulated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tune_seek_before(frame + 1);  // one frame on, so the next seek goes back
    state.ResumeTiming();
    tune_seek_before(frame);
    simulated += tune_seek_last_cost();
  }
  state.counters["frames_simulated"] =
      benchmark::Counter(static_cast<double>(simulated), benchmark::Counter::kAvgIterations);
}

}  // namespace

// Seeks to just before 30 s, 100 s and 160 s.
BENCHMARK(BM_TuneSeekBackWorstCase)->Arg(6)->Arg(20)->Arg(32)->Unit(benchmark::kMillisecond);
