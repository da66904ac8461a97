#include "offscreen_show.h"

#include <GL/gl.h>

#include <cstdlib>

#include "knobs/knob_bank.h"
#include "platform/platform.h"
#include "script/frame.h"
#include "shell/show.h"

namespace {

int g_width = 0;
int g_height = 0;

}  // namespace

bool offscreen_show_open(int width, int height, std::string& error) {
  // Asked for by name: without it SDL would try a display first, and the show refuses the
  // silent offscreen fallback that an absent display gives.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!show_window_init_offscreen(g_window, width, height)) {
    window_end(g_window);
    error = "cannot open an offscreen OpenGL 3.3 context at " + std::to_string(width) + "x" +
            std::to_string(height) + " (SDL offscreen driver over EGL; is libegl1 installed?)";
    return false;
  }
  show_init();
  g_width = width;
  g_height = height;
  // The drawing covers the whole picture, whatever size the surface was given.
  glViewport(0, 0, width, height);
  GLint draw_buffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
  glReadBuffer(static_cast<GLenum>(draw_buffer));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  return true;
}

void offscreen_show_advance(int32_t raw) { frame_advance(raw); }

void offscreen_show_draw(int32_t raw) { frame_render(raw); }

void offscreen_show_render(int32_t raw, RgbImage out, uint8_t* row_scratch) {
  frame_render(raw);
  glReadPixels(0, 0, g_width, g_height, GL_RGB, GL_UNSIGNED_BYTE, out.pixels);
  // GL's first row is the bottom one; pictures and video start at the top.
  image_flip_rows(out, row_scratch);
}

void offscreen_show_set_knobs(const std::vector<KnobSetting>& knobs) {
  // A control change on channel 1: status 0xB0, then the controller and its value.
  for (const KnobSetting& k : knobs)
    knobs_on_midi(MIDI_SHORT_DATA, 0xB0u | static_cast<uint32_t>(k.index) << 8 |
                                       static_cast<uint32_t>(k.count) << 16);
}
