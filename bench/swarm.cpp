#include <benchmark/benchmark.h>

#include "math/random.h"
#include "swarm/patterns.h"
#include "swarm/surfaces.h"
#include "swarm/swarm.h"

namespace {

void fresh_swarm() {
  random_reset();
  seed_table_fill();
  swarm_reset();
  blobs_reset();
  patterns_reset();
  swarm_init();
}

// One swarm step of a 60 Hz frame: retarget, steer, advance, over all 4000 agents.
// Arguments: target pattern, surface mode. The show pairs seeking with the sphere or the
// blobs and the orbit with no surface; the orbit over the blobs is the costliest pairing.
void BM_SwarmStep(benchmark::State& state) {
  const int pattern = static_cast<int>(state.range(0));
  const int surface = static_cast<int>(state.range(1));
  fresh_swarm();
  const float dt = 735.0f / 44100.0f;
  float time = 0.0f;
  for (auto _ : state) {
    swarm_retarget(pattern, dt, 1.0f + 0.5f * time);
    swarm_steer(surface, dt, 1.0f);
    swarm_advance(dt);
    benchmark::DoNotOptimize(g_swarm.position[3999].x);
    time += dt;
  }
}
BENCHMARK(BM_SwarmStep)
    ->ArgNames({"pattern", "surface"})
    ->Args({0, 2})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 2})
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
