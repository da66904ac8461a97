/*
 * Converts wrapping millisecond readings to samples, 1000 ms giving 44100, and detects the end.
 */
#include "shell/sample_clock.h"

uint32_t sample_position(uint32_t start_ms, uint32_t now_ms) {
  const uint32_t elapsed = now_ms - start_ms;
  return elapsed * 441u / 10u;
}

bool sample_position_ends_show(uint32_t position) {
  return position > static_cast<uint32_t>(SHOW_END_SAMPLE);
}
