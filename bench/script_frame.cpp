// One frame's work of the show script without GL: clock, timeline, swarm step, the two
// cloud rebuilds (with their upload order), the 5000 instance matrices with their tints
// and the decision which draws can be skipped, without and with the bound on the points
// each remaining draw sends, for 1, 4, 16 and 64 groups of points. Each iteration
// restores the state just before the measured frame, so every figure belongs to one show
// moment. Goal: median <= 1.0 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "cloud/branches.h"
#include "cloud/tree.h"
#include "script/branch_colours.h"
#include "script/frame.h"
#include "script/frame_source.h"
#include "script/scene.h"
#include "script/show_script.h"
#include "script/timeline.h"
#include "render/cloud_skip.h"
#include "cloud/tree_order.h"
#include "show_moments.h"

namespace {

// Everything frame_render does except the GL calls; with `groups` > 0 the cloud uploaded
// in that many groups and, for each draw that is not skipped, the points of each group
// that can pass (0: whole draws skipped only).
void frame_without_gl(int frame, int groups, float& sink) {
  g_cloud_upload_groups = groups > 0 ? groups : 1;
  frame_advance(steady_raw_position(frame));
  bool skip[SHOW_INSTANCES_AT_ONCE];
  int points[CLOUD_GROUPS_MOST];
  ShowCloudWalk walk;
  show_clouds_begin(g_show_script.frame, walk);
  while (show_clouds_next(walk)) {
    if (walk.rebuilt) continue;
    cloud_skip_decide_group(walk.instances, walk.count, walk.ball, skip);
    for (int i = 0; i < walk.count; ++i) {
      sink += walk.instances[i].m[12];
      sink += skip[i] ? 1.0f : 0.0f;
      if (groups > 0 && !skip[i]) {
        cloud_group_counts(walk.instances[i], g_cloud_upload.groups, g_cloud_upload.group_count,
                           g_cloud_upload.alphas, points);
        for (int g = 0; g < g_cloud_upload.group_count; ++g) sink += static_cast<float>(points[g]);
      }
    }
  }
}

void BM_FrameWithoutGl(benchmark::State& state) {
  const ShowMoments& m = show_moments_named();
  const size_t k = static_cast<size_t>(state.range(0));
  const int groups = static_cast<int>(state.range(1));
  state.SetLabel(std::to_string(m.seconds[k]).substr(0, 5) + " s, " +
                 (groups > 0 ? std::to_string(groups) + " groups" : "untrimmed"));
  float sink = 0.0f;
  for (auto _ : state) {
    state.PauseTiming();
    show_snapshot_restore(*m.before[k]);
    state.ResumeTiming();
    frame_without_gl(m.frames[k], groups, sink);
    benchmark::DoNotOptimize(sink);
  }
  g_cloud_upload_groups = CLOUD_UPLOAD_GROUPS_DEFAULT;
}
BENCHMARK(BM_FrameWithoutGl)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 4, 16, 64}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The swarm step alone at the same moments.
void BM_SwarmStepOnly(benchmark::State& state) {
  const ShowMoments& m = show_moments_named();
  const size_t k = static_cast<size_t>(state.range(0));
  state.SetLabel(std::to_string(m.seconds[k]).substr(0, 5) + " s");
  for (auto _ : state) {
    state.PauseTiming();
    show_snapshot_restore(*m.before[k]);
    state.ResumeTiming();
    frame_advance(steady_raw_position(m.frames[k]));
  }
}
BENCHMARK(BM_SwarmStepOnly)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_CloudRebuild(benchmark::State& state) {
  float t = 10.0f;
  for (auto _ : state) {
    branch_update(t);
    cloud_expand(BranchColours);
    cloud_stage_positions();
    t += 0.005f;
  }
}
BENCHMARK(BM_CloudRebuild)->Unit(benchmark::kMicrosecond);

// A frame at 130 s after the script's values and the swarm update, for the parts below.
const ShowFrame& busy_frame() {
  static const bool ready = [] {
    show_state_fresh();
    frames_advance_steady(0, 7801);
    return true;
  }();
  (void)ready;
  return g_show_script.frame;
}

void BM_AgentInstances4000(benchmark::State& state) {
  const ShowFrame f = busy_frame();
  Mat4 camera;
  scene_camera(f.time, f.camera_distance, camera);
  const AgentLook look = agent_look(f);
  Mat4 instances[SHOW_INSTANCES_AT_ONCE];
  float sink = 0.0f;
  for (auto _ : state) {
    for (int base = 0; base < 4000; base += SHOW_INSTANCES_AT_ONCE) {
      const int n = std::min(4000 - base, SHOW_INSTANCES_AT_ONCE);
      agent_instances(base, n, f, look, camera, instances);
      for (int i = 0; i < n; ++i) sink += instances[i].m[12];
    }
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_AgentInstances4000)->Unit(benchmark::kMicrosecond);

void BM_FieldInstances1000(benchmark::State& state) {
  const ShowFrame f = busy_frame();
  Mat4 camera;
  scene_camera(f.time, f.camera_distance, camera);
  Mat4 instances[SHOW_INSTANCES_AT_ONCE];
  float sink = 0.0f;
  for (auto _ : state) {
    for (int base = 0; base < FIELD_CLOUD_COUNT; base += SHOW_INSTANCES_AT_ONCE) {
      const int n = std::min(FIELD_CLOUD_COUNT - base, SHOW_INSTANCES_AT_ONCE);
      field_instances(base, n, f.time, camera, instances);
      for (int j = 0; j < n; ++j) sink += instances[j].m[12];
    }
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_FieldInstances1000)->Unit(benchmark::kMicrosecond);

}  // namespace
