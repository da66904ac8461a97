// The real Windows show (window, WGL context, shaders, main loop) on a scripted clock
// that stops at chosen frames of the steady 60 Hz clock, so that a test can take a
// screenshot of each frame as the window shows it.
//
// Usage: show_held_at_frames FRAME...
// Frames ascend, each a multiple of 3: every third frame of the steady clock falls on a
// whole millisecond (50 ms, 2205 samples), so the show's own millisecond clock reaches it
// exactly. The frames before each are advanced without drawing, as the capture tool
// does, so frame N shows what the capture draws for frame N.
// Once frame N is presented, the line "presented N WIDTHxHEIGHT+X+Y" (the GL viewport's
// size, the client area's corner on the screen) goes to stderr and the clock (and with
// it the main loop) holds until a file "release_N" appears in the working directory.
// After the last frame the clock passes the end of the show; the loop draws one frame
// more and ends, and "ended after M frames" follows (started by Wine's desktop process,
// the program's exit status does not reach the test).
#include <windows.h>
// (windows.h first: the GL header needs its calling-convention macros.)
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "script/frame_source.h"
#include "scripted_clock.h"
#include "shell/sample_clock.h"
#include "shell/show.h"

namespace {

// Any origin will do; this one makes the counter wrap before the end of the show.
constexpr uint32_t ORIGIN = 0xFFFF0000u;
constexpr uint32_t MS_PER_THIRD_FRAME = 50;
constexpr DWORD RELEASE_WAIT_MS = 120000;

struct Held {
  std::vector<int> frames;
};
Held held;

uint32_t reading_at_frame(int frame) {
  return ORIGIN + static_cast<uint32_t>(frame / 3) * MS_PER_THIRD_FRAME;
}

void status_line(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

// Where the frame is on the screen: "WIDTHxHEIGHT+X+Y", the size the GL viewport covers
// and the client area's top left corner in screen coordinates.
std::string drawn_area() {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  POINT corner = {0, 0};
  ClientToScreen(static_cast<HWND>(g_window.window), &corner);
  return std::to_string(viewport[2]) + "x" + std::to_string(viewport[3]) + "+" +
         std::to_string(corner.x) + "+" + std::to_string(corner.y);
}

// Waits for release_FRAME; false when it did not come in time.
bool wait_for_release(int frame) {
  const std::string name = "release_" + std::to_string(frame);
  for (DWORD waited = 0; waited < RELEASE_WAIT_MS; waited += 20) {
    if (GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(20);
  }
  return false;
}

// Reading 0 is the origin, taken after show_init; reading k (k >= 1) starts pass k, which
// draws frames[k - 1]. The frame a pass draws was presented by the time the next reading
// is taken.
uint32_t held_reading(uint32_t call) {
  const size_t count = held.frames.size();
  if (call == 0) {
    frames_advance_steady(0, held.frames[0]);
    return ORIGIN;
  }
  if (call == 1) return reading_at_frame(held.frames[0]);
  const size_t shown = call - 2;  // index of the frame on the screen now
  if (shown < count) {
    status_line("presented " + std::to_string(held.frames[shown]) + " " + drawn_area());
    if (!wait_for_release(held.frames[shown])) status_line("no release");
    if (shown + 1 < count) {
      frames_advance_steady(held.frames[shown] + 1, held.frames[shown + 1]);
      return reading_at_frame(held.frames[shown + 1]);
    }
  }
  // Past the last sample: the loop draws this one frame more and ends.
  return ORIGIN + 198001u + static_cast<uint32_t>(call);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: show_held_at_frames FRAME...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    const int frame = std::atoi(argv[i]);
    const bool ascending = held.frames.empty() || frame > held.frames.back();
    if (frame < 0 || frame % 3 != 0 || !ascending || frame > STEADY_SHOW_FRAMES ||
        sample_position(ORIGIN, reading_at_frame(frame)) !=
            static_cast<uint32_t>(steady_raw_position(frame))) {
      std::fprintf(stderr, "frames must ascend, each a multiple of 3 within the show: %s\n",
                   argv[i]);
      return 2;
    }
    held.frames.push_back(frame);
  }
  scripted_clock_set(held_reading);
  const int result = show_main();
  status_line("ended after " + std::to_string(g_show_loop.frames_presented) + " frames");
  return result;
}
