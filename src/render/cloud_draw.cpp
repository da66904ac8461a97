#include "render/cloud_draw.h"

#include <GL/gl.h>

#include <algorithm>

#include "render/buffers.h"
#include "render/gl_entry.h"
#include "render/shaders.h"

CloudSkip g_cloud_skip = {true, true, 0, 0, 0};

void cloud_skip_reset() { g_cloud_skip = CloudSkip{true, true, 0, 0, 0}; }

static void cloud_draw_points(const Mat4& instance, int points) {
  // The row-major matrix goes up as it lies in memory: the shader's column i is row i.
  const GLint location = gl.glGetUniformLocation(MainParticle, "t");
  gl.glUniformMatrix4fv(location, 1, GL_FALSE, instance.m);
  glDrawArrays(GL_POINTS, 0, points);
  g_cloud_skip.points_sent += static_cast<uint64_t>(points);
}

void cloud_draw(const Mat4& instance) { cloud_draw_points(instance, CLOUD_POINTS); }

void cloud_draw_or_skip(const Mat4& instance, const CloudBall& ball) {
  if (g_cloud_skip.enabled && cloud_skip_decide(instance, ball)) {
    ++g_cloud_skip.skipped;
    return;
  }
  ++g_cloud_skip.drawn;
  cloud_draw(instance);
}

// How many of the ascending alphas are at most the bound.
static int points_up_to(const float* alphas_ascending, double bound) {
  const float* end = std::upper_bound(alphas_ascending, alphas_ascending + CLOUD_POINTS, bound,
                                      [](double b, float a) { return b < a; });
  return static_cast<int>(end - alphas_ascending);
}

void cloud_draws_or_skip(const Mat4* instances, int count, const CloudBall& ball,
                         const float* alphas_ascending) {
  constexpr int DECIDED_AT_ONCE = 64;
  bool skip[DECIDED_AT_ONCE] = {};
  double passable[DECIDED_AT_ONCE];
  const bool trim = g_cloud_skip.enabled && g_cloud_skip.prefix && alphas_ascending != nullptr;
  for (int base = 0; base < count; base += DECIDED_AT_ONCE) {
    const int n = count - base < DECIDED_AT_ONCE ? count - base : DECIDED_AT_ONCE;
    if (g_cloud_skip.enabled)
      cloud_skip_and_bound_group(&instances[base], n, ball, skip, trim ? passable : nullptr);
    for (int i = 0; i < n; ++i) {
      const int points = skip[i] ? 0
                         : trim  ? points_up_to(alphas_ascending, passable[i])
                                 : CLOUD_POINTS;
      if (points == 0) {
        ++g_cloud_skip.skipped;
      } else {
        ++g_cloud_skip.drawn;
        cloud_draw_points(instances[base + i], points);
      }
    }
  }
}
