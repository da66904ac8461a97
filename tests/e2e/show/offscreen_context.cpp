// Opens the show's GL context through the offscreen driver at a size of its own, as the
// capture tool does, and checks that it is the context the show needs: GL 3.3 core with
// the entry table filled, drawing into a drawable of the asked-for size.
// Usage: offscreen_context WIDTH HEIGHT; exit code 0 when all holds.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "render/gl_entry.h"
#include "shell/show.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: offscreen_context WIDTH HEIGHT\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  if (!show_window_init_offscreen(g_window, width, height)) {
    std::fprintf(stderr, "FAIL: window_init_offscreen\n");
    return 1;
  }
  bool ok = true;
  GLint major = 0, minor = 0, profile = 0, flags = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
  if (major * 10 + minor < 33 || !(profile & GL_CONTEXT_CORE_PROFILE_BIT) ||
      !(flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT)) {
    std::fprintf(stderr, "FAIL: GL %d.%d, profile mask %d, flags %d\n", major, minor, profile,
                 flags);
    ok = false;
  }
  if (gl.glCreateShader == nullptr || gl.glGetProgramiv == nullptr) {
    std::fprintf(stderr, "FAIL: entry table not filled\n");
    ok = false;
  }
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (viewport[2] != width || viewport[3] != height) {
    std::fprintf(stderr, "FAIL: viewport %dx%d, wanted %dx%d\n", viewport[2], viewport[3], width,
                 height);
    ok = false;
  }
  // The far corner of the drawable takes the clear colour.
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char pixel[4] = {};
  glReadPixels(width - 1, height - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  if (pixel[0] != 0 || pixel[1] != 255 || pixel[2] != 0) {
    std::fprintf(stderr, "FAIL: corner pixel %d,%d,%d after a green clear\n", pixel[0], pixel[1],
                 pixel[2]);
    ok = false;
  }
  window_end(g_window);
  std::printf("offscreen %dx%d: GL %d.%d %s\n", width, height, major, minor, ok ? "ok" : "not ok");
  return ok ? 0 : 1;
}
