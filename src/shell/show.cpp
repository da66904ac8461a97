#include "shell/show.h"

#include "math/random.h"
#include "platform/platform.h"
#include "render/buffers.h"
#include "render/gl_entry.h"
#include "render/pictures.h"
#include "render/shaders.h"
#include "script/frame.h"
#include "shell/heap_keep.h"
#include "shell/sample_clock.h"
#include "swarm/swarm.h"

ShowLoop g_show_loop;

void show_loop_reset() { g_show_loop = ShowLoop{}; }

bool show_window_init(WindowState& state) {
  return window_init(state) && gl_entry_table_fill(gl, window_gl_proc_address);
}

bool show_window_init_offscreen(WindowState& state, int width, int height) {
  return window_init_offscreen(state, width, height) &&
         gl_entry_table_fill(gl, window_gl_proc_address);
}

// A start-up step that failed has its box, owned by the show window; the show goes on
// without the steps after it.
static void show_start_failure(const StartFailure& failure) {
  message_box(failure.text, failure.caption, true, MESSAGE_ICON_NONE);
}

void show_init() {
  seed_table_fill();
  swarm_init();
  StartFailure failure;
  if (!shaders_init(&failure) || !buffers_init(&failure)) {
    show_start_failure(failure);
    return;
  }
  pictures_init();
}

static void show_loop() {
  ShowLoop& loop = g_show_loop;
  do {
    // The clock is read once per pass, before the messages: the pass that takes a quit
    // request, and the first one past the end, still render and present their frame.
    const uint32_t position = sample_position(loop.start_time, clock_ms());
    if (window_drain_messages()) loop.stop = true;
    frame_render(static_cast<int32_t>(position));  // the clock keeps it below 2^31
    if (sample_position_ends_show(position)) loop.stop = true;
    window_swap(g_window);
    loop.last_position = position;
    ++loop.frames_presented;
  } while (!loop.stop);
}

int show_main() {
  heap_keep_for_frames();
  show_loop_reset();
  // No module instance on this platform; the field stays empty.
  g_window.instance = nullptr;
  if (!show_window_init(g_window)) {
    window_end(g_window);
    message_box("window_init()!", "error", false, MESSAGE_ICON_WARNING);
    return 0;
  }
  show_init();

  // Playback starts from the beginning, and the clock origin is read right after, so
  // picture and sound stay together without the audio position ever being asked for.
  audio_init();
  g_show_loop.stream = audio_stream_create("Pellimoor.mp3");
  audio_channel_play(g_show_loop.stream);
  audio_start();
  g_show_loop.start_time = clock_ms();

  show_loop();

  // Window, context and GL objects go with the process.
  audio_channel_stop(g_show_loop.stream);
  audio_stream_free(g_show_loop.stream);
  audio_free();
  return 0;
}
