#include <gtest/gtest.h>

#include "shell/sample_clock.h"

namespace {

struct ClockCase {
  uint32_t start;
  uint32_t now;
  uint32_t position;
};

TEST(SampleClock, PositionFromMilliseconds) {
  const ClockCase cases[] = {
      {0u, 0u, 0u},
      {5000u, 5001u, 44u},                 // 44.1 rounds down
      {5000u, 6000u, 44100u},              // one second
      {123u, 123u + 198000u, 8731800u},    // the show's last sample
      {0xFFFFFF00u, 0x00000100u, 22579u},  // the millisecond counter wraps: 512 ms
      {0u, 9739154u, 429496691u},          // last elapsed time before the product wraps
      {0u, 9739155u, 5u},                  // the product wraps: 59 / 10
      {1u, 0u, 429496685u},                // largest elapsed time: (2^32 − 441) / 10
  };
  for (const ClockCase& c : cases) {
    EXPECT_EQ(sample_position(c.start, c.now), c.position)
        << "start " << c.start << " now " << c.now;
  }
}

TEST(SampleClock, NeverReachesTwoToTheThirtyOne) {
  // Every value of the product divided by ten stays below 2^31.
  for (uint32_t elapsed : {0xFFFFFFFFu, 0x80000000u, 9739154u, 4870000u}) {
    EXPECT_LT(sample_position(0u, elapsed), 0x80000000u);
  }
}

TEST(SampleClock, ShowEndsOnlyPastItsLastSample) {
  const struct {
    uint32_t position;
    bool ends;
  } cases[] = {
      {0u, false}, {8731799u, false}, {8731800u, false}, {8731801u, true}, {8731844u, true}};
  for (const auto& c : cases)
    EXPECT_EQ(sample_position_ends_show(c.position), c.ends) << c.position;
}

}  // namespace
