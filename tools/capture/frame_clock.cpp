/*
 * Converts between frame indices, raw sample positions and seconds; positions come straight from
 * the index, so rounding does not build up across frames.
 */
#include "frame_clock.h"

#include <cmath>

int32_t frame_raw_position(int64_t frame, int fps) {
  return static_cast<int32_t>(frame * SHOW_SAMPLE_RATE / fps);
}

int64_t frame_last_of_show(int fps) {
  // Smallest i with i * 44100 / fps > end, i.e. i * 44100 >= (end + 1) * fps.
  const int64_t need = (static_cast<int64_t>(SHOW_END_SAMPLE) + 1) * fps;
  return (need + SHOW_SAMPLE_RATE - 1) / SHOW_SAMPLE_RATE;
}

int64_t frame_nearest_time(double seconds, int fps) {
  // Written as a negation so that NaN gives frame 0 too.
  if (!(seconds > 0.0)) return 0;
  return static_cast<int64_t>(std::llround(seconds * fps));
}

double frame_seconds(int64_t frame, int fps) {
  return static_cast<double>(frame_raw_position(frame, fps)) / SHOW_SAMPLE_RATE;
}
