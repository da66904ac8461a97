#pragma once
// The show clock: the sample rate and lengths of the show, and the follower that smooths
// the playback position into the position every frame is computed for.
//
// The clocks of the show: clock_ms (platform) is the wrapping millisecond counter;
// shell/sample_clock turns it into the raw playback position in samples; the follower here
// smooths the raw position into the one the script computes a frame for; the capture's
// frame_clock gives the raw position of frame i at a fixed rate instead of reading time.
#include <cstdint>

// Samples per second of the soundtrack and of the show clock.
constexpr int32_t SHOW_SAMPLE_RATE = 44100;
// Last position at which the show goes on (198 s); the first frame past it is the last.
constexpr int32_t SHOW_END_SAMPLE = 8731800;
// Samples per frame at a steady 60 Hz.
constexpr int32_t STEADY_FRAME_SAMPLES = 735;
// Frames of the whole show at a steady 60 Hz (198 s).
constexpr int STEADY_SHOW_FRAMES = SHOW_END_SAMPLE / STEADY_FRAME_SAMPLES;

// The follower's state; both values persist for the whole run.
struct ShowClock {
  int32_t total;  // smoothed sample position
  int32_t step;   // amount the total moved in the last frame
};
extern ShowClock g_show_clock;

// Back to the start state (total and step 0).
void show_clock_reset();
// One step of the second-order follower towards raw; returns the new total.
int32_t show_clock_follow(int32_t raw);
