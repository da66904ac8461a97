// Renders chosen frames through the show's own window path (window_init under the
// display, show_init, frame_render, reading the back buffer before the swap) on the
// steady 60 Hz clock and writes them as PPM files, so a test can hold the capture tool's
// offscreen frames against the show's own.
//
// Usage: capture_show_frames OUT_DIR [--knob INDEX:COUNT]... FRAME...
// (frames in ascending order). Frames between those asked for are advanced without
// drawing, as the capture does. Each --knob sends one control change into the show's
// knob bank before the first frame, as a MIDI controller moved before the start would.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "knobs/knob_bank.h"
#include "e2e/ppm_file.h"
#include "platform/platform.h"
#include "script/frame.h"
#include "shell/show.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR FRAME...\n", argv[0]);
    return 2;
  }
  std::vector<long> frames;
  int i = 2;
  for (; i + 1 < argc && std::string(argv[i]) == "--knob"; i += 2) {
    int index = -1, count = -1;
    if (std::sscanf(argv[i + 1], "%d:%d", &index, &count) != 2 || index < 0 || index > 127 ||
        count < 0 || count > 127) {
      std::fprintf(stderr, "bad --knob %s (INDEX:COUNT, each 0 to 127)\n", argv[i + 1]);
      return 2;
    }
    knobs_on_midi(MIDI_SHORT_DATA,
                  0xB0u | static_cast<uint32_t>(index) << 8 | static_cast<uint32_t>(count) << 16);
  }
  for (; i < argc; ++i) {
    frames.push_back(std::strtol(argv[i], nullptr, 10));
    if (frames.size() > 1 && frames.back() <= frames[frames.size() - 2]) {
      std::fprintf(stderr, "frames must ascend\n");
      return 2;
    }
  }
  if (!show_window_init(g_window)) {
    std::fprintf(stderr, "window_init failed (is DISPLAY set?)\n");
    return 1;
  }
  show_init();
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int w = viewport[2], h = viewport[3];
  std::fprintf(stderr, "show drawable %dx%d\n", w, h);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);

  size_t next = 0;
  for (long i = 0; next < frames.size(); ++i) {
    const int32_t raw = static_cast<int32_t>(i * 44100 / 60);
    if (i != frames[next]) {
      frame_advance(raw);
      continue;
    }
    frame_render(raw);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    window_swap(g_window);
    char path[4096];
    std::snprintf(path, sizeof path, "%s/frame_%06ld.ppm", argv[1], i);
    if (!ppm_write_gl_rows(path, rgb, w, h)) {
      std::fprintf(stderr, "cannot write %s\n", path);
      return 1;
    }
    ++next;
  }
  return 0;
}
