#include "frame_clock.h"

#include <gtest/gtest.h>

TEST(FrameClock, RawPositionIsIntegerArithmetic) {
  struct Case {
    int64_t frame;
    int fps;
    int32_t raw;
  };
  const Case cases[] = {
      {0, 60, 0},     {1, 60, 735},       {60, 60, 44100}, {11881, 60, 8732535},
      {1, 24, 1837},  {2, 24, 3675},      {7, 30, 10290},  {1, 1000, 44},
      {3, 1000, 132}, {999, 1000, 44055}, {1, 7, 6300},    {5, 44100, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frame_raw_position(c.frame, c.fps), c.raw) << c.frame << " @ " << c.fps;
}

TEST(FrameClock, LastFrameIsTheFirstPastTheShowEnd) {
  for (int fps : {1, 7, 24, 25, 30, 50, 60, 120, 144, 1000}) {
    const int64_t last = frame_last_of_show(fps);
    EXPECT_GT(frame_raw_position(last, fps), SHOW_END_SAMPLE) << fps;
    EXPECT_LE(frame_raw_position(last - 1, fps), SHOW_END_SAMPLE) << fps;
  }
  // At 60 fps frame 11880 lands exactly on the end and is not the last.
  EXPECT_EQ(frame_raw_position(11880, 60), SHOW_END_SAMPLE);
  EXPECT_EQ(frame_last_of_show(60), 11881);
}

TEST(FrameClock, NearestFrameToATime) {
  struct Case {
    double seconds;
    int fps;
    int64_t frame;
  };
  const Case cases[] = {
      {0.0, 60, 0},   {-3.0, 60, 0},  {114.87, 60, 6892}, {192.5, 60, 11550},
      {0.009, 60, 1}, {0.008, 60, 0}, {10.0, 24, 240},    {198.0, 60, 11880},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frame_nearest_time(c.seconds, c.fps), c.frame) << c.seconds << " @ " << c.fps;
  EXPECT_NEAR(frame_seconds(6892, 60), 114.8667, 1e-4);
}
