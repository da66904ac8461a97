// Renders chosen frames of the steady 60 Hz clock where nobody looks (window_init_offscreen
// at the size asked for, then show_init, frame_render and a read of the drawn pixels) and
// writes them as PPM files, so a test can hold them against the Linux capture's frames.
// Frames between those asked for are advanced without drawing, as the capture does.
//
// Usage: offscreen_frames OUT_DIR WIDTH HEIGHT FRAME...   (frames ascending)
#include <windows.h>
// (windows.h first: the GL header needs its calling-convention macros.)
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/ppm_file.h"
#include "platform/platform.h"
#include "script/frame.h"
#include "script/frame_source.h"
#include "shell/show.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: offscreen_frames OUT_DIR WIDTH HEIGHT FRAME...\n");
    return 2;
  }
  const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  std::vector<int> frames;
  for (int i = 4; i < argc; ++i) {
    frames.push_back(std::atoi(argv[i]));
    if (frames.back() < 0 || (frames.size() > 1 && frames.back() <= frames[frames.size() - 2])) {
      std::fprintf(stderr, "frames must ascend\n");
      return 2;
    }
  }
  if (!show_window_init_offscreen(g_window, w, h)) {
    std::fprintf(stderr, "window_init_offscreen failed at %dx%d\n", w, h);
    window_end(g_window);
    return 1;
  }
  show_init();
  // The drawing covers the whole picture, as in the capture.
  glViewport(0, 0, w, h);
  GLint draw_buffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
  glReadBuffer(static_cast<GLenum>(draw_buffer));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);

  int next = 0;
  for (int frame : frames) {
    frames_advance_steady(next, frame);
    frame_render(steady_raw_position(frame));
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    window_swap(g_window);
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06d.ppm", frame);
    if (!ppm_write_gl_rows(argv[1] + std::string(name), rgb, w, h)) {
      std::fprintf(stderr, "cannot write %s%s\n", argv[1], name);
      return 1;
    }
    next = frame + 1;
  }
  window_end(g_window);
  return 0;
}
