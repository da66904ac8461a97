// The tuning program's finer clock: CLOCK_MONOTONIC_RAW, the clock PulseAudio's timing
// and the sink recorders of the tests stamp with.
#include <time.h>

#include "platform/platform.h"

uint64_t clock_precise_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

void clock_sleep_ms(uint32_t ms) {
  const timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&wait, nullptr);
}
