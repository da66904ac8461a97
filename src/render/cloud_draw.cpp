#include "render/cloud_draw.h"

#include <GL/gl.h>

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

// One draw of the given runs of the point buffers (at most CLOUD_GROUPS_MOST) in one call, with its
// instance matrix set once.
static void cloud_draw_ranges(const Mat4& instance, const GLint* firsts, const GLsizei* counts,
                              int ranges) {
  const GLint location = gl.glGetUniformLocation(MainParticle, "t");
  gl.glUniformMatrix4fv(location, 1, GL_FALSE, instance.m);
  if (ranges == 1)
    glDrawArrays(GL_POINTS, firsts[0], counts[0]);
  else
    gl.glMultiDrawArrays(GL_POINTS, firsts, counts, ranges);
  for (int r = 0; r < ranges; ++r) g_cloud_skip.points_sent += static_cast<uint64_t>(counts[r]);
}

void cloud_draws_or_skip(const Mat4* instances, int count, const CloudBall& ball,
                         const CloudGroup* groups, int group_count, const float* alphas) {
  constexpr int DECIDED_AT_ONCE = 64;
  bool skip[DECIDED_AT_ONCE] = {};
  const bool trim = g_cloud_skip.enabled && g_cloud_skip.prefix && groups != nullptr;
  for (int base = 0; base < count; base += DECIDED_AT_ONCE) {
    const int n = count - base < DECIDED_AT_ONCE ? count - base : DECIDED_AT_ONCE;
    if (g_cloud_skip.enabled) cloud_skip_decide_group(&instances[base], n, ball, skip);
    for (int i = 0; i < n; ++i) {
      if (skip[i]) {
        ++g_cloud_skip.skipped;
        continue;
      }
      if (groups == nullptr) {
        ++g_cloud_skip.drawn;
        cloud_draw_points(instances[base + i], CLOUD_POINTS);
        continue;
      }
      // Each group is its own run, even where a run ends where the next begins: llvmpipe
      // clips sprites at the screen's edge a little differently (a pixel, one level) when
      // other primitives share their batch, so the trimmed draw keeps the run structure
      // of the untrimmed one and differs from it only in the points it leaves out.
      int points[CLOUD_GROUPS_MOST];
      if (trim) {
        cloud_group_counts(instances[base + i], groups, group_count, alphas, points);
      } else {
        for (int g = 0; g < group_count; ++g) points[g] = groups[g].size;
      }
      GLint firsts[CLOUD_GROUPS_MOST];
      GLsizei counts[CLOUD_GROUPS_MOST];
      int ranges = 0;
      for (int g = 0; g < group_count; ++g) {
        if (points[g] == 0) continue;
        firsts[ranges] = groups[g].first;
        counts[ranges] = points[g];
        ++ranges;
      }
      if (ranges == 0) {
        ++g_cloud_skip.skipped;
        continue;
      }
      ++g_cloud_skip.drawn;
      cloud_draw_ranges(instances[base + i], firsts, counts, ranges);
    }
  }
}
