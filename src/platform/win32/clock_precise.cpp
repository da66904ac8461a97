// The tuning program's finer clock: the performance counter. Wine counts it from the
// host's CLOCK_MONOTONIC_RAW, the clock PulseAudio's timing is stamped with, so under
// Wine the moments a program reports can be set against a recording of its sound.
#include <windows.h>

#include "platform/platform.h"

uint64_t clock_precise_ns() {
  static LARGE_INTEGER frequency{};
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const uint64_t ticks = static_cast<uint64_t>(now.QuadPart);
  const uint64_t per_second = static_cast<uint64_t>(frequency.QuadPart);
  return ticks / per_second * 1000000000u + ticks % per_second * 1000000000u / per_second;
}

void clock_sleep_ms(uint32_t ms) { Sleep(ms); }
