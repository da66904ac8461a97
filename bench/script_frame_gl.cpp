// The GL frame on the real display (run under Xvfb, e.g. source scripts/services.sh):
// full frames at fixed show moments, each restored from a snapshot for every iteration;
// the sum over twenty moments spread over the show and over its last seconds; and the
// cost of the per-draw uniform lookup by name against the upload itself. CPU times are
// the whole process's (the driver draws on threads of its own).
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <string>

#include "platform/platform.h"
#include "render/buffers.h"
#include "render/cloud_draw.h"
#include "render/gl_entry.h"
#include "render/shaders.h"
#include "script/frame.h"
#include "script/frame_source.h"
#include "script/timeline.h"
#include "shell/heap_keep.h"
#include "shell/show.h"
#include "show_moments.h"

namespace {

bool gl_ready() {
  static const bool ready = [] {
    heap_keep_for_frames();  // as the show does at start-up
    return show_window_init(g_window) && shaders_init() && buffers_init();
  }();
  return ready;
}

// Draws the frame of moment k from its snapshot.
void frame_at(const ShowMoments& m, size_t k) {
  show_snapshot_restore(*m.before[k]);
  frame_render(steady_raw_position(m.frames[k]));
  glFinish();
}

void report_skips(benchmark::State& state) {
  const double all = static_cast<double>(g_cloud_skip.drawn + g_cloud_skip.skipped);
  state.counters["skipped_share"] = all > 0 ? g_cloud_skip.skipped / all : 0.0;
}

void BM_FullFrameGl(benchmark::State& state) {
  if (!gl_ready()) {
    state.SkipWithError("no GL window (is DISPLAY set?)");
    return;
  }
  const ShowMoments& m = show_moments_named();
  const size_t k = static_cast<size_t>(state.range(0));
  state.SetLabel(std::to_string(m.seconds[k]).substr(0, 5) + " s");
  cloud_skip_reset();
  for (auto _ : state) frame_at(m, k);
  report_skips(state);
}
BENCHMARK(BM_FullFrameGl)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Each of the twenty tracked moments alone, for sums over any of them (the frame cost
// comparison between two builds adds up all twenty and the last three).
void BM_TrackedMoment(benchmark::State& state) {
  if (!gl_ready()) {
    state.SkipWithError("no GL window (is DISPLAY set?)");
    return;
  }
  const ShowMoments& m = show_moments_tracked();
  const size_t k = static_cast<size_t>(state.range(0));
  state.SetLabel(std::to_string(m.seconds[k]).substr(0, 5) + " s");
  state.counters["seconds"] = m.seconds[k];
  cloud_skip_reset();
  for (auto _ : state) frame_at(m, k);
}
BENCHMARK(BM_TrackedMoment)
    ->DenseRange(0, 19)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// One iteration draws one frame at each moment of the set: the summed frame cost.
void frames_summed(benchmark::State& state, const ShowMoments& m) {
  if (!gl_ready()) {
    state.SkipWithError("no GL window (is DISPLAY set?)");
    return;
  }
  cloud_skip_reset();
  for (auto _ : state)
    for (size_t k = 0; k < m.frames.size(); ++k) frame_at(m, k);
  report_skips(state);
}
void BM_TwentyMomentsSummed(benchmark::State& state) {
  frames_summed(state, show_moments_every_ten_seconds());
}
BENCHMARK(BM_TwentyMomentsSummed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
void BM_TrackedMomentsSummed(benchmark::State& state) {
  frames_summed(state, show_moments_tracked());
}
BENCHMARK(BM_TrackedMomentsSummed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
void BM_LastSevenSecondsSummed(benchmark::State& state) {
  frames_summed(state, show_moments_last_seconds());
}
BENCHMARK(BM_LastSevenSecondsSummed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The same frame's GL calls without the rasterising: every uniform lookup and upload of
// the 5000 draws, but no glDrawArrays.
void BM_UniformLookupAndUpload5000(benchmark::State& state) {
  if (!gl_ready()) {
    state.SkipWithError("no GL window");
    return;
  }
  gl.glUseProgram(MainParticle);
  GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (auto _ : state) {
    for (int i = 0; i < 5000; ++i) {
      m[12] = static_cast<float>(i);
      gl.glUniformMatrix4fv(gl.glGetUniformLocation(MainParticle, "t"), 1, GL_FALSE, m);
    }
  }
  glFinish();
}
BENCHMARK(BM_UniformLookupAndUpload5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_UniformUploadOnly5000(benchmark::State& state) {
  if (!gl_ready()) {
    state.SkipWithError("no GL window");
    return;
  }
  gl.glUseProgram(MainParticle);
  const GLint location = gl.glGetUniformLocation(MainParticle, "t");
  GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (auto _ : state) {
    for (int i = 0; i < 5000; ++i) {
      m[12] = static_cast<float>(i);
      gl.glUniformMatrix4fv(location, 1, GL_FALSE, m);
    }
  }
  glFinish();
}
BENCHMARK(BM_UniformUploadOnly5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
