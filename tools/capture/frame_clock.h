#pragma once
// The capture's fixed-rate clock: frame i is shown at raw sample position i * SHOW_SAMPLE_RATE /
// fps, the same reading the show's main loop would take if its frames came exactly on time.
#include <cstdint>

// SHOW_END_SAMPLE: the main loop keeps going while the position is at most this; the
// first frame past it is still shown and is the show's last.
#include "script/show_clock.h"

constexpr int CAPTURE_MAX_FPS = 1000;

// Raw sample position of frame i at fps frames per second (integer arithmetic, truncating).
int32_t frame_raw_position(int64_t frame, int fps);
// Index of the show's last frame: the first whose raw position exceeds the show end.
int64_t frame_last_of_show(int fps);
// The frame nearest to a show time in seconds (never negative).
int64_t frame_nearest_time(double seconds, int fps);
// Show time of a frame in seconds, as the frame's raw position reads.
double frame_seconds(int64_t frame, int fps);
