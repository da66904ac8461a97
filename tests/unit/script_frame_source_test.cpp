// Fast-forwarding through frames without GL: the script state it leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "script/frame.h"
#include "script/show_clock.h"
#include "script/frame_source.h"
#include "script/show_script.h"
#include "script/timeline.h"
#include "swarm/patterns.h"
#include "swarm/swarm.h"

namespace {

std::vector<uint8_t> swarm_bytes() {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&g_swarm);
  return std::vector<uint8_t>(p, p + sizeof g_swarm);
}

TEST(FrameSource, StalledClockFeedsTheScriptItsSmoothedPositions) {
  show_state_fresh();
  const int32_t totals[] = {21, 54, 89, 118, 136, 142, 138};
  int32_t previous = 0;
  for (int32_t total : totals) {
    frame_advance(100);
    EXPECT_EQ(g_show_script.frame.sample_position, total);
    EXPECT_EQ(g_show_script.frame.dt, static_cast<float>(total - previous) / 44100.0f);
    previous = total;
  }
  EXPECT_LT(g_show_script.frame.dt, 0.0f);  // the seventh frame runs backwards
}

TEST(FrameSource, SameClockGivesTheSameSwarmAndResetStartsAfresh) {
  show_state_fresh();
  const std::vector<uint8_t> start = swarm_bytes();
  frames_advance_steady(0, 240);
  const std::vector<uint8_t> after_one_run = swarm_bytes();
  EXPECT_NE(after_one_run, start);  // the agents did move

  // The same frames in two pieces and from a list of positions.
  show_state_fresh();
  EXPECT_EQ(swarm_bytes(), start);
  frames_advance_steady(0, 100);
  frames_advance_steady(100, 240);
  EXPECT_EQ(swarm_bytes(), after_one_run);

  show_state_fresh();
  std::vector<int32_t> raws;
  for (int i = 0; i < 240; ++i) raws.push_back(steady_raw_position(i));
  frames_advance(raws.data(), static_cast<int>(raws.size()));
  EXPECT_EQ(swarm_bytes(), after_one_run);
  EXPECT_EQ(g_show_clock.total, steady_raw_position(239));

  // Another clock takes the swarm elsewhere.
  show_state_fresh();
  for (int i = 0; i < 240; ++i) frame_advance(steady_raw_position(i) + 441);
  EXPECT_NE(swarm_bytes(), after_one_run);
}

TEST(FrameSource, ScriptDrivesTheSwarmInItsOrderWithTheFramesValues) {
  // The same three swarm calls made by hand, in the scripted order, with the frame's values.
  const int32_t positions[] = {20000, 20735, 21470, 21470, 21300};  // a stall and a swing back
  show_state_fresh();
  for (int32_t p : positions) show_advance(p);
  const std::vector<uint8_t> scripted = swarm_bytes();

  show_state_fresh();
  int32_t previous = 0;
  for (int32_t p : positions) {
    const ShowFrame f = show_frame_at(p, previous);
    previous = p;
    swarm_retarget(f.target_mode, f.dt, f.pulse);
    swarm_steer(f.surface_mode, f.dt, 1.0f);
    swarm_advance(f.dt);
  }
  EXPECT_EQ(swarm_bytes(), scripted);

  // Steering before retargeting gives another swarm, so the comparison above can fail.
  show_state_fresh();
  previous = 0;
  for (int32_t p : positions) {
    const ShowFrame f = show_frame_at(p, previous);
    previous = p;
    swarm_steer(f.surface_mode, f.dt, 1.0f);
    swarm_retarget(f.target_mode, f.dt, f.pulse);
    swarm_advance(f.dt);
  }
  EXPECT_NE(swarm_bytes(), scripted);
}

}  // namespace
