/*
 * Compares progress text with exact expected strings, so a change in spacing, rounding or wording
 * fails here. Durations are tested alone first, then inside whole lines, and last with extra work
 * that follows the current phase.
 */
#include "progress_bar.h"

#include <gtest/gtest.h>

TEST(ProgressBar, Durations) {
  struct Case {
    double seconds;
    const char* text;
  };
  // 59.6 rounds to 60 and carries into the minutes, and 3723 is 3600 + 2 * 60 + 3. Negative,
  // infinite and very large values give dashes.
  const Case cases[] = {{0.0, "0:00"},        {7.4, "0:07"},       {59.6, "1:00"},
                        {754.0, "12:34"},     {3723.0, "1:02:03"}, {-1.0, "--:--"},
                        {1.0 / 0.0, "--:--"}, {1e9, "--:--"}};
  for (const Case& c : cases) EXPECT_EQ(progress_duration(c.seconds), c.text) << c.seconds;
}

TEST(ProgressBar, LineShowsBarRateAndTimeLeft) {
  struct Case {
    int64_t done, total;
    double elapsed;
    const char* line;
  };
  // After 40 frames in 20 s, the other 60 take 30 s at 2 fps. 3 of 7 is 42.86 %, cut to 42, and a
  // count past the total is held at 7.
  const Case cases[] = {
      {0, 100, 0.0, "rendering [----------]   0%  0/100 frames  -- fps  --:-- left"},
      {40, 100, 20.0, "rendering [####------]  40%  40/100 frames  2.0 fps  0:30 left"},
      {100, 100, 10.0, "rendering [##########] 100%  100/100 frames  10.0 fps  0:00 left"},
      {3, 7, 1.0, "rendering [####------]  42%  3/7 frames  3.0 fps  0:01 left"},
      {9, 7, 1.0, "rendering [##########] 100%  7/7 frames  7.0 fps  0:00 left"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(progress_line("rendering", c.done, c.total, c.elapsed, 10), c.line);
}

// The time left covers what follows the phase: the frames still to draw at the cost of
// those drawn so far, or their number while no frame has been drawn yet.
TEST(ProgressBar, TimeLeftIncludesTheFramesAfterTheSkip) {
  struct Case {
    int64_t done, total;
    double elapsed;
    ProgressAfter after;
    const char* line;
  };
  // The 500 frames left take 1 s, and 30 more at 2.0 s each add 60 s, hence 1:01.
  const Case cases[] = {
      {500, 1000, 1.0, {30, 2.0}, "skip [#####-----]  50%  500/1000 frames  500.0 fps  1:01 left"},
      {500,
       1000,
       1.0,
       {30, 0.0},
       "skip [#####-----]  50%  500/1000 frames  500.0 fps  0:01 left + 30 frames to draw"},
      {0,
       1000,
       0.0,
       {30, 0.0},
       "skip [----------]   0%  0/1000 frames  -- fps  --:-- left + 30 frames to draw"},
      {1000, 1000, 2.0, {0, 2.0}, "skip [##########] 100%  1000/1000 frames  500.0 fps  0:00 left"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(progress_line("skip", c.done, c.total, c.elapsed, 10, c.after), c.line);
}
