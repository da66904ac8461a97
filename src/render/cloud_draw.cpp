#include "render/cloud_draw.h"

#include <GL/gl.h>

#include "render/buffers.h"
#include "render/gl_entry.h"
#include "render/shaders.h"

CloudSkip g_cloud_skip = {true, 0, 0};

void cloud_skip_reset() { g_cloud_skip = CloudSkip{true, 0, 0}; }

void cloud_draw(const Mat4& instance) {
  // The row-major matrix goes up as it lies in memory: the shader's column i is row i.
  const GLint location = gl.glGetUniformLocation(MainParticle, "t");
  gl.glUniformMatrix4fv(location, 1, GL_FALSE, instance.m);
  glDrawArrays(GL_POINTS, 0, CLOUD_POINTS);
}

void cloud_draw_or_skip(const Mat4& instance, const CloudBall& ball) {
  if (g_cloud_skip.enabled && cloud_skip_decide(instance, ball)) {
    ++g_cloud_skip.skipped;
    return;
  }
  ++g_cloud_skip.drawn;
  cloud_draw(instance);
}

void cloud_draws_or_skip(const Mat4* instances, int count, const CloudBall& ball) {
  constexpr int DECIDED_AT_ONCE = 64;
  bool skip[DECIDED_AT_ONCE] = {};
  for (int base = 0; base < count; base += DECIDED_AT_ONCE) {
    const int n = count - base < DECIDED_AT_ONCE ? count - base : DECIDED_AT_ONCE;
    if (g_cloud_skip.enabled) cloud_skip_decide_group(&instances[base], n, ball, skip);
    for (int i = 0; i < n; ++i) {
      if (skip[i]) {
        ++g_cloud_skip.skipped;
      } else {
        ++g_cloud_skip.drawn;
        cloud_draw(instances[base + i]);
      }
    }
  }
}
