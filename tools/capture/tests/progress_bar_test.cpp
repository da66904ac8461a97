#include "progress_bar.h"

#include <gtest/gtest.h>

TEST(ProgressBar, Durations) {
  struct Case {
    double seconds;
    const char* text;
  };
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
