#pragma once
// One-line progress display on a terminal: bar, frames, frame rate and time left.
#include <cstdint>
#include <string>

// "0:07", "12:34", "1:02:03"; negative or unknown durations give "--:--".
std::string progress_duration(double seconds);
// Work still to come after the phase on the line: frames to draw and, once a frame has
// been drawn, the seconds one takes (0 while unknown).
struct ProgressAfter {
  int64_t frames = 0;
  double seconds_per_frame = 0.0;
};

// The text of the line, e.g.
// "rendering [########------------]  40%  480/1200 frames  2.9 fps  4:08 left".
// elapsed is the time spent on this phase so far; rate and time left need done > 0. The
// time left covers the work after the phase too; while a frame's cost is unknown it ends
// with "+ N frames to draw" instead.
std::string progress_line(const char* phase, int64_t done, int64_t total, double elapsed,
                          int bar_width, const ProgressAfter& after = ProgressAfter());

struct ProgressBar {
  bool enabled;        // stderr is a terminal and the user did not ask for quiet
  double phase_start;  // seconds on the monotonic clock
  double last_drawn;
  bool drawn;           // a line is on screen that the next output must end
  ProgressAfter after;  // what follows the current phase
};

// Shows the bar only when stderr is a terminal and quiet is false.
void progress_begin(ProgressBar& bar, bool quiet);
// Starts a new phase (its rate and time left count from now), followed by after.
void progress_phase(ProgressBar& bar, const ProgressAfter& after = ProgressAfter());
// Redraws the line, at most a few times a second unless force.
void progress_update(ProgressBar& bar, const char* phase, int64_t done, int64_t total, bool force);
// Ends the line so later messages start on their own.
void progress_end(ProgressBar& bar);
// Seconds on the monotonic clock.
double progress_now();
