// The GL side of the overlays: drawing picture cards with the Pic program over the particles.
#include <GL/gl.h>

#include "render/buffers.h"
#include "render/gl_entry.h"
#include "render/shaders.h"
#include "script/overlays.h"
#include "script/timeline.h"

void picture_draw(float left_x, float right_x, float left_y0, float left_y1, float right_y0,
                  float right_y1, float tex_v0, float tex_v1, float alpha) {
  const float positions[12] = {left_x,  left_y0,  0.5f, left_x,  left_y1,  0.5f,
                               right_x, right_y0, 0.5f, right_x, right_y1, 0.5f};
  const float colours[16] = {1.0f, 1.0f, 1.0f, alpha, 1.0f, 1.0f, 1.0f, alpha,
                             1.0f, 1.0f, 1.0f, alpha, 1.0f, 1.0f, 1.0f, alpha};
  const float texcoords[8] = {0.0f, tex_v0, 0.0f, tex_v1, 1.0f, tex_v0, 1.0f, tex_v1};

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  gl.glUseProgram(Pic);
  gl.glBindBuffer(GL_ARRAY_BUFFER, g_buffers.position);
  gl.glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof positions, positions);
  gl.glBindBuffer(GL_ARRAY_BUFFER, g_buffers.colour);
  gl.glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof colours, colours);
  gl.glBindBuffer(GL_ARRAY_BUFFER, g_buffers.texcoord);
  gl.glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof texcoords, texcoords);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  gl.glUseProgram(MainParticle);
}

void overlays_draw(float time) {
  OverlayCard cards[OVERLAY_MAX_CARDS];
  const int count = overlay_cards(time, cards);
  // Each window binds its texture once its time has come, and the binding stays after
  // the window has passed; the TEX strips go first, then the bunny.
  const float window_start[2] = {TIMELINE_TEX_START, TIMELINE_BUNNY_START};
  for (int picture = PICTURE_TEX; picture <= PICTURE_BUNNY; ++picture) {
    if (!(time > window_start[picture])) continue;
    glBindTexture(GL_TEXTURE_2D, PictureTextures[picture]);
    for (int c = 0; c < count; ++c) {
      if (cards[c].picture != picture) continue;
      const PictureQuad& q = cards[c].quad;
      picture_draw(q.left_x, q.right_x, q.left_y0, q.left_y1, q.right_y0, q.right_y1, q.tex_v0,
                   q.tex_v1, q.alpha);
    }
  }
}
