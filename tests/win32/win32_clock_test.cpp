#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

// The sample clock steps by 44 samples per millisecond: the clock must tick every
// millisecond, not in the 5 ms or more that the system's default resolution may give.
TEST(Win32Clock, TicksEveryMillisecond) {
  uint32_t previous = clock_ms();
  const uint32_t start = previous;
  uint32_t smallest_step = UINT32_MAX;
  while (clock_ms() - start < 100) {
    const uint32_t now = clock_ms();
    if (now != previous && now - previous < smallest_step) smallest_step = now - previous;
    previous = now;
  }
  EXPECT_EQ(smallest_step, 1u);
}

}  // namespace
