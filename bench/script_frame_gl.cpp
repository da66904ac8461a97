// The GL frame on the real display (run under Xvfb, e.g. source scripts/services.sh):
// a full frame at a busy moment, the same frame's non-GL work for the driver's share,
// and the cost of the per-draw uniform lookup by name against the upload itself.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include "platform/platform.h"
#include "render/buffers.h"
#include "render/gl_entry.h"
#include "render/shaders.h"
#include "script/frame.h"
#include "script/frame_source.h"
#include "script/timeline.h"

namespace {

bool gl_ready() {
  static const bool ready = window_init(g_window) && shaders_init() && buffers_init();
  return ready;
}

constexpr int kBusyFrame = 7800;  // 130 s: 4000 agents and 1000 field clouds

void BM_FullFrameGl(benchmark::State& state) {
  if (!gl_ready()) {
    state.SkipWithError("no GL window (is DISPLAY set?)");
    return;
  }
  show_state_fresh();
  frames_advance_steady(0, kBusyFrame);
  int frame = kBusyFrame;
  for (auto _ : state) {
    frame_render(steady_raw_position(frame++));
    glFinish();
  }
}
BENCHMARK(BM_FullFrameGl)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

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
