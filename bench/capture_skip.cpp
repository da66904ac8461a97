// Cost of fast-forwarding the show without drawing, per frame of the 60 Hz clock: what
// the capture pays for every frame before its range or between contact-sheet moments.
// Runs without GL (frame_advance makes no GL call).
#include <benchmark/benchmark.h>

#include "script/frame.h"
#include "script/frame_source.h"

namespace {

constexpr int SHOW_FRAMES = 11882;  // frames 0..11881 at 60 fps

// Advances through the whole show, frame after frame, starting over from a fresh state
// at the end; every section of the script is visited in proportion to its length.
void BM_AdvanceOneFrame(benchmark::State& state) {
  show_state_fresh();
  int frame = 0;
  for (auto _ : state) {
    frame_advance(steady_raw_position(frame));
    if (++frame == SHOW_FRAMES) {
      state.PauseTiming();
      show_state_fresh();
      frame = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AdvanceOneFrame)->Unit(benchmark::kMicrosecond);

// Skipping to 190 s (frame 11400), as a capture of the title strips does.
void BM_SkipTo190Seconds(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    show_state_fresh();
    state.ResumeTiming();
    for (int frame = 0; frame < 11400; ++frame) frame_advance(steady_raw_position(frame));
  }
}
BENCHMARK(BM_SkipTo190Seconds)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
