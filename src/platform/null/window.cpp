// No window: the null backend serves programs that compute the show without showing it
// (unit tests, the data generator, the checksum, the benchmarks without GL).
#include "platform/platform.h"

WindowState g_window = {nullptr, nullptr, nullptr, 0};

bool window_init(WindowState&) { return false; }

// A context without a display would take EGL (surfaceless Mesa) and a GL library beside
// it, which is what this backend exists to keep out of its programs; tools that render
// offscreen link the Linux backend instead.
bool window_init_offscreen(WindowState&, int, int) { return false; }

void window_end(WindowState& state) { state = WindowState{}; }

void window_swap(WindowState&) {}

void* window_gl_proc_address(const char*) { return nullptr; }
