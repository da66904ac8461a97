#include "script/show_clock.h"

#include <cstdint>

ShowClock g_show_clock = {0, 0};

void show_clock_reset() { g_show_clock = ShowClock{0, 0}; }

namespace {

// Beyond the 32-bit range only after a stall of about half an hour (a suspended machine);
// held at the range's ends there instead of overflowing.
int32_t saturate_to_int32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t show_clock_follow(int32_t raw) {
  // Underdamped integer follower; C++ division truncates toward zero as required. The
  // sum is formed in 64 bits, so every result that fits 32 bits is exactly as before.
  const int64_t step =
      (100 * static_cast<int64_t>(g_show_clock.step) +
       28 * (static_cast<int64_t>(raw) - static_cast<int64_t>(g_show_clock.total))) /
      128;
  g_show_clock.step = saturate_to_int32(step);
  g_show_clock.total =
      saturate_to_int32(static_cast<int64_t>(g_show_clock.total) + g_show_clock.step);
  return g_show_clock.total;
}
