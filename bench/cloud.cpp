#include <benchmark/benchmark.h>

#include "cloud/branches.h"
#include "cloud/tree.h"
#include "math/random.h"
#include "script/branch_colours.h"
#include "script/show_script.h"

namespace {

// One rebuild of the cloud as the show does it twice per frame: the branch transforms for
// a time, then the 1364-node expansion. The time moves on so keys and fractions vary.
void BM_CloudRebuild(benchmark::State& state) {
  random_reset();
  seed_table_fill();
  branch_colours_reset();
  float time = 0.0f;
  for (auto _ : state) {
    branch_update(show_cloud_branch_time(SHOW_CLOUD_AGENTS, time));
    cloud_expand(BranchColours);
    benchmark::DoNotOptimize(g_cloud_tree.matrix[1364].m[3]);
    time += 1.0f / 60.0f;
  }
}
BENCHMARK(BM_CloudRebuild)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_BranchUpdate(benchmark::State& state) {
  random_reset();
  seed_table_fill();
  float time = 0.0f;
  for (auto _ : state) {
    branch_update(show_cloud_branch_time(SHOW_CLOUD_AGENTS, time));
    benchmark::DoNotOptimize(BranchSet[3].m[0]);
    time += 1.0f / 60.0f;
  }
}
BENCHMARK(BM_BranchUpdate)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
