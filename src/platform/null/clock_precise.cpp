// The finer clock of the backend without a system: the steady clock.
#include <chrono>
#include <thread>

#include "platform/platform.h"

uint64_t clock_precise_ns() {
  const auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
}

void clock_sleep_ms(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
