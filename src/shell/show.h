#pragma once
// The entry routine of the show and its one-time set-up.
#include <cstdint>

struct WindowState;

// The platform's window and context (window_init, window_init_offscreen), then the GL
// entry table filled through the context's lookup; false when either fails, and a driver
// that lacks an entry fails here, since every entry is called unconditionally later.
bool show_window_init(WindowState& state);
bool show_window_init_offscreen(WindowState& state, int width, int height);
// Runs the whole show (window, set-up, soundtrack, main loop, shutdown); returns 0.
int show_main();
// One-time set-up of the show's state and GL resources, in start-up order; a step that
// fails shows its message box and ends the set-up there.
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
