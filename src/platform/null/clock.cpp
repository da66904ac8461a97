#include <chrono>

#include "platform/platform.h"

// Milliseconds of the steady clock, cut to 32 bits so that it wraps as the other
// backends' clocks do. Kept alone in this file, as the scripted clock replaces it.
uint32_t clock_ms() {
  const auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}
