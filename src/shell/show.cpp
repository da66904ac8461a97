#include "shell/show.h"

#include <GL/gl.h>

#include "platform/platform.h"
#include "render/buffers.h"
#include "render/pictures.h"
#include "render/shaders.h"
#include "shell/sample_clock.h"

ShowLoop g_show_loop;

void show_loop_reset() { g_show_loop = ShowLoop{}; }

void show_init() {
  if (!shaders_init()) return;
  if (!buffers_init()) return;
  pictures_init();
}

// The frame of one pass: cleared until the show script draws into it.
static void show_frame(uint32_t position) {
  (void)position;
  glClear(GL_COLOR_BUFFER_BIT);
}

static void show_loop() {
  ShowLoop& loop = g_show_loop;
  do {
    // The clock is read once per pass, before the messages: the pass that takes a quit
    // request, and the first one past the end, still render and present their frame.
    const uint32_t position = sample_position(loop.start_time, clock_ms());
    if (window_drain_messages()) loop.stop = true;
    show_frame(position);
    if (sample_position_ends_show(position)) loop.stop = true;
    window_swap(g_window);
    loop.last_position = position;
    ++loop.frames_presented;
  } while (!loop.stop);
}

int show_main() {
  show_loop_reset();
  // No module instance on this platform; the field stays empty.
  g_window.instance = nullptr;
  if (!window_init(g_window)) {
    window_end(g_window);
    message_box("window_init()!", "error", false, MESSAGE_ICON_WARNING);
    return 0;
  }
  show_init();
  g_show_loop.start_time = clock_ms();
  show_loop();
  return 0;
}
