// The show clock's follower and the time uniform of the frame composition.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "script/branch_colours.h"
#include "knobs/knob_bank.h"
#include "platform/platform.h"
#include "script/frame.h"
#include "script/show_clock.h"

namespace {

TEST(ClockFollower, StalledRawPositionSwingsBackBelowItsPeak) {
  show_clock_reset();
  const std::vector<int32_t> expected_totals = {21, 54, 89, 118, 136, 142, 138};
  for (size_t frame = 0; frame < expected_totals.size(); ++frame)
    EXPECT_EQ(show_clock_follow(100), expected_totals[frame]) << "frame " << frame;
  EXPECT_EQ(g_show_clock.step, -4);  // -4.5 truncated toward zero
}

TEST(ClockFollower, SingleStepTruncatesTowardZero) {
  struct Case {
    int32_t step, total, raw, expected_step;
  };
  const Case cases[] = {
      {0, 0, -1000, -218},                          // -218.75
      {0, 0, 1000, 218},                            // 218.75
      {0, 1000, 0, -218},  {-5, 100, 100, -3},      // -500 / 128 = -3.9
      {5, 100, 100, 3},    {0, 0, 4, 0},            // 112 / 128
      {0, 0, -4, 0},       {735, 7350, 8085, 735},  // (73500 + 20580) / 128 = 735 exactly
  };
  for (const Case& c : cases) {
    g_show_clock = ShowClock{c.total, c.step};
    const int32_t total = show_clock_follow(c.raw);
    EXPECT_EQ(g_show_clock.step, c.expected_step) << c.step << " " << c.total << " " << c.raw;
    EXPECT_EQ(total, c.total + c.expected_step);
  }
}

// After a long stall (a suspended machine) 28 × (raw − total) no longer fits 32 bits: from
// about 29 minutes on at rest, and at any distance once the follower has swung far. The
// step is still the truncated quotient, and a step or total beyond the 32-bit range is held
// at its end (under the sanitizers an overflow here fails the test).
TEST(ClockFollower, LongStallsNeitherOverflowNorWrap) {
  struct Case {
    int32_t step, total, raw, expected_step, expected_total;
  };
  const Case cases[] = {
      {0, 0, 80000000, 17500000, 17500000},   // 30 minutes at rest
      {0, 0, 429496729, 93952409, 93952409},  // the largest position the clock gives
      {0, -2000000000, 2000000000, 875000000, -1125000000},
      {2000000000, -2000000000, 2000000000, INT32_MAX, 147483647},
      {-2000000000, 2000000000, INT32_MIN, INT32_MIN, -147483648},
  };
  for (const Case& c : cases) {
    g_show_clock = ShowClock{c.total, c.step};
    EXPECT_EQ(show_clock_follow(c.raw), c.expected_total) << c.step << " " << c.total << " " << c.raw;
    EXPECT_EQ(g_show_clock.step, c.expected_step) << c.step << " " << c.total << " " << c.raw;
  }
}

TEST(ClockFollower, SteadyFrameRateLocksOntoRawFromTheSixtiethFrame) {
  show_clock_reset();
  for (int frame = 1; frame <= 300; ++frame) {
    const int32_t raw = frame * 735;
    const int32_t total = show_clock_follow(raw);
    if (frame == 59) {
      EXPECT_NE(total, raw);
    }
    if (frame >= 60) {
      ASSERT_EQ(total, raw) << "frame " << frame;
    }
    if (frame >= 61) {
      ASSERT_EQ(g_show_clock.step, 735) << "frame " << frame;
    }
  }
}

TEST(ClockFollower, OneSecondJumpOvershootsByNearlyHalfThenSwingsBack) {
  show_clock_reset();
  int32_t peak = 0;
  bool ran_backwards = false;
  for (int frame = 0; frame < 400; ++frame) {
    const int32_t total = show_clock_follow(44100);
    if (total > peak) peak = total;
    if (g_show_clock.step < 0) ran_backwards = true;
  }
  const double overshoot = (peak - 44100) / 44100.0;
  EXPECT_GT(overshoot, 0.44);
  EXPECT_LT(overshoot, 0.48);
  EXPECT_TRUE(ran_backwards);
  EXPECT_NEAR(g_show_clock.total, 44100, 300);  // settled back close to the raw position
}

TEST(ClockFollower, ResetReturnsToTheStartState) {
  g_show_clock = ShowClock{12345, -17};
  show_clock_reset();
  EXPECT_EQ(show_clock_follow(1000), 218);  // the first step is 28 × raw / 128
}

TEST(TimeUniform, IsTheTotalInSeconds) {
  struct Case {
    int32_t total;
    float seconds;
  };
  const Case cases[] = {{44100, 1.0f}, {0, 0.0f},       {8731800, 198.0f},
                        {22050, 0.5f}, {-44100, -1.0f}, {1, static_cast<float>(1.0 / 44100.0)}};
  for (const Case& c : cases) EXPECT_EQ(frame_time_uniform(c.total), c.seconds) << c.total;
}

// A controller message as the MIDI thread delivers it.
void send_knob(int index, int raw) {
  knobs_on_midi(MIDI_SHORT_DATA,
                0xB0u | static_cast<uint32_t>(index) << 8 | static_cast<uint32_t>(raw) << 16);
}

TEST(BranchColours, UntouchedKnobsKeepTheDefaultsEveryFrame) {
  knobs_reset();
  for (int i = 0; i < BRANCH_COLOUR_COUNT; ++i) BranchColours[i] = 5.0f;
  knob_overrides_apply();
  for (int i = 0; i < BRANCH_COLOUR_COUNT; ++i)
    EXPECT_EQ(BranchColours[i], BranchColourDefaults[i]) << "slot " << i;
}

TEST(BranchColours, TouchedKnobsOverrideTheirSlotForTheRestOfTheShow) {
  knobs_reset();
  struct Send {
    int knob, raw;
  };
  const Send sends[] = {
      {2, 64},   // slot 0 → 0.5
      {8, 127},  // slot 5 → 0.9921875
      {16, 32},  // slot 11 → 0.25
      {16, 0},   // the same knob again: the last value wins, the default never returns
      {7, 100},  // not in the map: no slot changes
      {1, 100},
  };
  for (const Send& s : sends) send_knob(s.knob, s.raw);
  knob_overrides_apply();
  float expected[BRANCH_COLOUR_COUNT];
  for (int i = 0; i < BRANCH_COLOUR_COUNT; ++i) expected[i] = BranchColourDefaults[i];
  expected[0] = 0.5f;
  expected[5] = 0.9921875f;
  expected[11] = 0.0f;
  for (int i = 0; i < BRANCH_COLOUR_COUNT; ++i)
    EXPECT_EQ(BranchColours[i], expected[i]) << "slot " << i;

  // A later frame with no new messages keeps the overrides.
  knob_overrides_apply();
  EXPECT_EQ(BranchColours[0], 0.5f);
  knobs_reset();
  knob_overrides_apply();
  EXPECT_EQ(BranchColours[0], BranchColourDefaults[0]);
}

}  // namespace
