// Where a frame's points go, at the twenty tracked moments (run under Xvfb, e.g. source
// scripts/services.sh): for each moment the frame drawn with whole draws skipped only
// (every remaining draw sends the whole cloud) and with the draws trimmed to the points
// that can pass. Counters: the points sent, the sprites the geometry stage emits (the
// primitives-generated query counts two triangles per sprite) and the draws issued; the
// trimmed frames with the cloud uploaded in 1, 4, 16 or 64 groups of points.
// The frame's process CPU time is the benchmark's time.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "render/buffers.h"
#include "cloud/tree_order.h"
#include "render/cloud_draw.h"
#include "render/shaders.h"
#include "script/frame.h"
#include "script/frame_source.h"
#include "shell/heap_keep.h"
#include "shell/show.h"
#include "show_moments.h"

namespace {

struct GlCounting {
  PFNGLGENQUERIESPROC glGenQueries;
  PFNGLBEGINQUERYPROC glBeginQuery;
  PFNGLENDQUERYPROC glEndQuery;
  PFNGLGETQUERYOBJECTUI64VPROC glGetQueryObjectui64v;
};

const GlCounting* gl_ready() {
  static GlCounting counting;
  static const bool ready = [] {
    heap_keep_for_frames();  // as the show does at start-up
    if (!show_window_init(g_window) || !shaders_init() || !buffers_init()) return false;
    counting.glGenQueries =
        reinterpret_cast<PFNGLGENQUERIESPROC>(window_gl_proc_address("glGenQueries"));
    counting.glBeginQuery =
        reinterpret_cast<PFNGLBEGINQUERYPROC>(window_gl_proc_address("glBeginQuery"));
    counting.glEndQuery = reinterpret_cast<PFNGLENDQUERYPROC>(window_gl_proc_address("glEndQuery"));
    counting.glGetQueryObjectui64v = reinterpret_cast<PFNGLGETQUERYOBJECTUI64VPROC>(
        window_gl_proc_address("glGetQueryObjectui64v"));
    return counting.glGenQueries != nullptr && counting.glBeginQuery != nullptr &&
           counting.glEndQuery != nullptr && counting.glGetQueryObjectui64v != nullptr;
  }();
  return ready ? &counting : nullptr;
}

void frame_at(const ShowMoments& m, size_t k) {
  show_snapshot_restore(*m.before[k]);
  frame_render(steady_raw_position(m.frames[k]));
  glFinish();
}

void BM_FramePoints(benchmark::State& state) {
  const GlCounting* counting = gl_ready();
  if (counting == nullptr) {
    state.SkipWithError("no GL window (is DISPLAY set?)");
    return;
  }
  const ShowMoments& m = show_moments_tracked();
  const size_t k = static_cast<size_t>(state.range(0));
  const int groups = static_cast<int>(state.range(1));
  const bool trimmed = groups > 0;
  state.SetLabel(std::to_string(m.seconds[k]).substr(0, 5) +
                 (trimmed ? " s trimmed, " + std::to_string(groups) + " groups" : " s whole"));
  g_cloud_upload_groups = trimmed ? groups : 1;
  cloud_skip_reset();
  g_cloud_skip.prefix = trimmed;
  for (auto _ : state) frame_at(m, k);

  // One more frame, counted.
  GLuint query = 0;
  counting->glGenQueries(1, &query);
  cloud_skip_reset();
  g_cloud_skip.prefix = trimmed;
  counting->glBeginQuery(GL_PRIMITIVES_GENERATED, query);
  frame_at(m, k);
  counting->glEndQuery(GL_PRIMITIVES_GENERATED);
  GLuint64 triangles = 0;
  counting->glGetQueryObjectui64v(query, GL_QUERY_RESULT, &triangles);
  state.counters["seconds"] = m.seconds[k];
  state.counters["groups"] = groups;
  state.counters["points_sent"] = static_cast<double>(g_cloud_skip.points_sent);
  state.counters["sprites"] = static_cast<double>(triangles / 2);
  state.counters["draws"] = static_cast<double>(g_cloud_skip.drawn);
  cloud_skip_reset();
  g_cloud_upload_groups = CLOUD_UPLOAD_GROUPS_DEFAULT;
}
// Each moment whole, then trimmed in 1, 4, 16 and 64 groups, so that the forms of a
// moment see the same machine load. QUENVARRA_BENCH_GROUPS (e.g. "1 16") picks the
// groups.
void moments_whole_then_trimmed(benchmark::internal::Benchmark* b) {
  std::vector<int> groups = {1, 4, 16, 64};
  if (const char* chosen = std::getenv("QUENVARRA_BENCH_GROUPS")) {
    groups.clear();
    std::istringstream words(chosen);
    for (int g; words >> g;) groups.push_back(g);
  }
  for (int k = 0; k < 20; ++k) {
    b->Args({k, 0});
    for (int g : groups) b->Args({k, g});
  }
}
BENCHMARK(BM_FramePoints)
    ->Apply(moments_whole_then_trimmed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
