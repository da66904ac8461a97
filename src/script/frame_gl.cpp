// The GL side of a frame: clear, time uniform, blend state, then the scene script.
#include <GL/gl.h>

#include "render/gl_entry.h"
#include "render/shaders.h"
#include "script/frame.h"
#include "script/show_clock.h"
#include "script/show_script.h"

void frame_render(int32_t raw) {
  knob_overrides_apply();
  const int32_t total = show_clock_follow(raw);

  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);

  // The geometry stage reads only element [0][0] of r: the show time.
  GLfloat time_matrix[16] = {};
  time_matrix[0] = frame_time_uniform(total);
  gl.glUseProgram(MainParticle);
  gl.glUniformMatrix4fv(gl.glGetUniformLocation(MainParticle, "r"), 1, GL_FALSE, time_matrix);

  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  gl.glUseProgram(MainParticle);

  show_render(total);

  // The picture overlays leave the Pic program and their own blend factors behind.
  gl.glUseProgram(MainParticle);
}
