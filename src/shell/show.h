#pragma once
// The entry routine of the show and its one-time set-up.
#include <cstdint>

// Runs the whole show (window, set-up, soundtrack, main loop, shutdown); returns 0.
int show_main();
// One-time set-up of the show's state and GL resources, in start-up order.
void show_init();

// What the main loop knows while it runs.
struct ShowLoop {
  uint32_t start_time;        // millisecond clock right after playback started
  uint32_t stream;            // the soundtrack stream
  uint32_t last_position;     // sample position of the frame last presented
  uint32_t frames_presented;  // frames presented since the loop began
  bool stop;                  // a quit request came or the show passed its end
};
extern ShowLoop g_show_loop;
// Back to the state before the show started.
void show_loop_reset();
