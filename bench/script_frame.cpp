// One frame's work of the show script without GL: clock, timeline, swarm step, the two
// cloud rebuilds and the 5000 instance matrices with their tints. Goal: median <= 0.5 ms.
#include <benchmark/benchmark.h>

#include "cloud/branches.h"
#include "cloud/tree.h"
#include "script/branch_colours.h"
#include "script/frame.h"
#include "script/frame_source.h"
#include "script/scene.h"
#include "script/show_script.h"
#include "script/timeline.h"

namespace {

// Everything frame_render does except the GL calls, at a moment with all 4000 agents.
void BM_FrameWithoutGl(benchmark::State& state) {
  show_state_fresh();
  const int first = 7800;  // 130 s: blobs, point-seeking, full swarm, staggered colours
  frames_advance_steady(0, first);
  int frame = first;
  Mat4 instance;
  float sink = 0.0f;
  for (auto _ : state) {
    frame_advance(steady_raw_position(frame++));
    const ShowFrame& f = g_show_script.frame;

    branch_update(0.3f * f.time);
    cloud_expand(BranchColours);
    cloud_stage_positions();
    Mat4 camera;
    scene_camera(f.time, f.camera_distance, camera);
    const AgentLook look = agent_look(f);
    for (int i = 0; i < f.agent_count; ++i) {
      agent_instance(i, f, look, camera, instance);
      sink += instance.m[12];
    }
    branch_update(0.01f * f.time);
    cloud_expand(BranchColours);
    cloud_stage_positions();
    for (int j = 0; j < FIELD_CLOUD_COUNT; ++j) {
      field_instance(j, f.time, camera, instance);
      sink += instance.m[12];
    }
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_FrameWithoutGl)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The parts on their own, to see where a frame's time goes.
void BM_SwarmStepOnly(benchmark::State& state) {
  show_state_fresh();
  frames_advance_steady(0, 7800);
  int frame = 7800;
  for (auto _ : state) frame_advance(steady_raw_position(frame++));
}
BENCHMARK(BM_SwarmStepOnly)->Unit(benchmark::kMicrosecond);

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
  Mat4 instance;
  float sink = 0.0f;
  for (auto _ : state) {
    for (int i = 0; i < 4000; ++i) {
      agent_instance(i, f, look, camera, instance);
      sink += instance.m[12];
    }
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_AgentInstances4000)->Unit(benchmark::kMicrosecond);

void BM_FieldInstances1000(benchmark::State& state) {
  const ShowFrame f = busy_frame();
  Mat4 camera;
  scene_camera(f.time, f.camera_distance, camera);
  Mat4 instance;
  float sink = 0.0f;
  for (auto _ : state) {
    for (int j = 0; j < FIELD_CLOUD_COUNT; ++j) {
      field_instance(j, f.time, camera, instance);
      sink += instance.m[12];
    }
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_FieldInstances1000)->Unit(benchmark::kMicrosecond);

}  // namespace
