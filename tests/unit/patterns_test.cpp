/*
 * Drives swarm_retarget with a mode, a time step and a pulse value, then inspects the targets and
 * the global pattern state. Every call adds its step to the pattern time and writes the pulse into
 * a ring that is filled downwards, whatever the mode. Mode 0 sends agents to seek points scaled by
 * a delayed pulse, mode 1 sends them around an orbit, and mode 2 leaves the targets alone, which
 * lets the tests load the ring by itself. Time, ring and random sequence carry over from call to
 * call, so the fixture resets them before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "math/random.h"
#include "math/trig.h"
#include "swarm/patterns.h"
#include "swarm/swarm.h"

namespace {

class PatternTest : public ::testing::Test {
 protected:
  void SetUp() override {
    random_reset();
    swarm_reset();
    patterns_reset();
  }
};

// How many rand15 values were taken since the last reset, found by replaying the sequence
// until the next four values line up (single 15-bit values recur too often to be sure).
int draws_since_reset(int probe_limit) {
  // Takes four values as a fingerprint, rewinds, and slides a window along the sequence until it
  // matches. After two draws the fingerprint starts 6334, 26500, and the window lines up at n = 2.
  // The search moves the generator, so nothing that depends on its position may follow. A count
  // beyond probe_limit gives -1.
  int next[4];
  for (int& v : next) v = rand15();
  random_reset();
  int window[4];
  for (int& v : window) v = rand15();
  for (int n = 0; n <= probe_limit; ++n) {
    if (window[0] == next[0] && window[1] == next[1] && window[2] == next[2] &&
        window[3] == next[3])
      return n;
    window[0] = window[1];
    window[1] = window[2];
    window[2] = window[3];
    window[3] = rand15();
  }
  return -1;
}

TEST_F(PatternTest, PulseIsWrittenTruncOf300DtPlusOneTimes) {
  struct Case {
    const char* name;
    float dt;
    int writes;
  };
  // The count is 300·dt + 1 with the fraction cut off: 1/30 gives 11, a step of 0 still gives 1,
  // -0.002 gives 0.4 and so none, and -0.01 gives -2, which must also mean none.
  const Case cases[] = {
      {"dt 0 writes once", 0.0f, 1},
      {"negative dt writes nothing", -0.01f, 0},
      {"small negative dt truncates to nothing", -0.002f, 0},
      {"60 Hz", 1.0f / 60.0f, 6},
      {"735 samples", 735.0f / 44100.0f, 6},
      {"30 Hz", 1.0f / 30.0f, 11},
      {"a tenth", 0.1f, 31},
      {"one and a half rings", 20.0f, 6001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    patterns_reset();
    swarm_retarget(2, c.dt, 1.0f);
    int filled = 0;
    for (float slot : PulseLine) filled += slot == 1.0f ? 1 : 0;
    EXPECT_EQ(filled, c.writes < SWARM_SIZE ? c.writes : SWARM_SIZE);
    // The index starts at 3999 and drops by one per write. The remainder of a negative number is
    // negative in C++, so the size is added and the remainder taken again: 6001 writes give -2002,
    // then 1998.
    EXPECT_EQ(g_patterns.pulse_index, ((3999 - c.writes) % SWARM_SIZE + SWARM_SIZE) % SWARM_SIZE);
    EXPECT_EQ(g_patterns.time, c.dt);
  }
  // Absurd steps still fill the ring and keep the index in range.
  patterns_reset();
  // 300 times this step is far beyond the range of an int, so the count has to be bounded before
  // it is converted.
  swarm_retarget(2, 1e12f, 2.0f);
  for (float slot : PulseLine) ASSERT_EQ(slot, 2.0f);
  EXPECT_GE(g_patterns.pulse_index, 0);
  EXPECT_LT(g_patterns.pulse_index, SWARM_SIZE);
  patterns_reset();
  // NaN cannot be converted to a count either; the index must stay where the reset put it.
  swarm_retarget(2, std::nanf(""), 2.0f);
  EXPECT_EQ(g_patterns.pulse_index, SWARM_SIZE - 1);
}

TEST_F(PatternTest, WritesGoDownwardAndWrapFromZeroTo3999) {
  // A step of 0 writes one slot per call, so value w lands in slot 3999 − w, and after a full
  // round the index is back at the top. The next write then replaces the oldest value.
  for (int w = 0; w < SWARM_SIZE; ++w) swarm_retarget(2, 0.0f, static_cast<float>(w));
  EXPECT_EQ(g_patterns.pulse_index, SWARM_SIZE - 1);
  const int slots[] = {3999, 3998, 1, 0};
  for (int s : slots) EXPECT_EQ(PulseLine[s], static_cast<float>(3999 - s)) << s;
  swarm_retarget(2, 0.0f, -1.0f);
  EXPECT_EQ(PulseLine[3999], -1.0f);
  EXPECT_EQ(g_patterns.pulse_index, 3998);
}

TEST_F(PatternTest, SeekTargetsScaleTheNearestPointByTheDelayedPulse) {
  const float signs[] = {1.0f, -1.0f};
  for (float sign : signs) {
    SCOPED_TRACE(sign);
    random_reset();
    swarm_reset();
    patterns_reset();
    swarm_init();
    const int history = 300;  // writes before the seeking call
    for (int w = 0; w < history; ++w) swarm_retarget(2, 0.0f, sign * (10.0f + w));
    // With every step at 0 the pattern time stays 0. This call's own pulse is written before the
    // targets are computed, so it is already the newest value that an agent can see.
    swarm_retarget(0, 0.0f, sign * (10.0f + history));
    const int total_writes = history + 1;

    for (int j = 0; j < SWARM_SIZE; ++j) {
      // Agent j sees the pulse of j − 1 writes ago; agent 0 the oldest slot.
      const int age = j == 0 ? SWARM_SIZE - 1 : j - 1;
      // Agent 1 sees the newest pulse, 310, and agent 301 the first one written, 10. From agent
      // 302 on the slots were not written since the reset and still hold 0, as does the slot of
      // agent 0.
      const float q = age < total_writes ? sign * (10.0f + history - age) : 0.0f;
      const Vec3& p = g_swarm.position[j];
      int nearest = 0;
      float best = 0.0f;
      for (int k = 0; k < SEEK_POINT_COUNT; ++k) {
        const Vec3& s = g_patterns.seek_points[k];
        const float d =
            (p.x - s.x) * (p.x - s.x) + (p.y - s.y) * (p.y - s.y) + (p.z - s.z) * (p.z - s.z);
        if (k == 0 || d < best) {
          best = d;
          nearest = k;
        }
      }
      // The nearest point is chosen before scaling, so a negative pulse mirrors the target but
      // does not change the choice.
      const Vec3& s = g_patterns.seek_points[nearest];
      const Vec3& t = g_swarm.target[j];
      // A random offset of up to 0.5 per axis is allowed for; the extra 1e-4 covers rounding with
      // pulses as large as 310.
      ASSERT_LE(std::fabs(t.x - q * s.x), 0.5f + 1e-4f) << "agent " << j;
      ASSERT_LE(std::fabs(t.y - q * s.y), 0.5f + 1e-4f) << "agent " << j;
      ASSERT_LE(std::fabs(t.z - q * s.z), 0.5f + 1e-4f) << "agent " << j;
    }
  }
}

TEST_F(PatternTest, SeekPointsFollowTheirCoefficients) {
  const float dt = 0.75f;
  swarm_retarget(0, dt, 1.0f);
  // The first twelve rand15 values belong to seek point 0.
  const float c[12] = {41,    18467, 6334,  26500, 19169, 15724,
                       11478, 29358, 26962, 24464, 5705,  28145};
  // Coefficients work in pairs: the first scales time and the second is the phase. For term(0) the
  // angle is 41/32767·0.75 + 18467/32767, about 0.5645.
  auto term = [&](int i) { return std::sin(c[i] / 32767.0f * dt + c[i + 1] / 32767.0f); };
  const Vec3& s = g_patterns.seek_points[0];
  EXPECT_NEAR(s.x, 3.04f * term(0) + 2.71f * term(2), 1e-5f);
  EXPECT_NEAR(s.y, 2.53f * term(4) + 3.22f * term(6), 1e-5f);
  EXPECT_NEAR(s.z, 2.57f * term(8) + 2.83f * term(10), 1e-5f);
}

TEST_F(PatternTest, DrawCountsPerMode) {
  struct Step {
    int mode;
    int expected_draws;
  };
  // The first seek draws 96 coefficients, which later seeks reuse. Every seek also draws 12000
  // values, three for each of the 4000 agents; the other modes draw none. The total is 96 +
  // 3·12000 = 36096.
  const Step steps[] = {{1, 0}, {2, 0}, {0, 96 + 12000}, {0, 12000}, {1, 0}, {0, 12000}};
  int total = 0;
  for (const Step& step : steps) {
    swarm_retarget(step.mode, 1.0f / 60.0f, 0.5f);
    total += step.expected_draws;
  }
  EXPECT_EQ(draws_since_reset(total + 10), total);
}

TEST_F(PatternTest, OrbitPicksTheMostAlignedQuarterOnARadius27Circle) {
  const Vec3 positions[] = {{3, 0, 0},      {0, 3, 1},  {-2, -2, 5},
                            {0.1f, -4, -7}, {1, 1, 40}, {-6, 0.5f, -0.3f}};
  for (int i = 0; i < SWARM_SIZE; ++i) g_swarm.position[i] = positions[i % 6];
  // Two steps add up to 3.75, so a target computed from the latest step alone would be wrong.
  swarm_retarget(1, 2.5f, 0.0f);
  swarm_retarget(1, 1.25f, 0.0f);
  const float t = 3.75f;
  const float lift = std::sin(0.4f * t);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const Vec3& p = positions[i];
    // Most aligned candidate = largest dot product of (sin a, cos a) with (p.x, p.y).
    float a = 1.5f * std::sin(0.05f * p.z + 0.3f * t);
    int best = 0;
    float best_angle = a, best_dot = -1e30f;
    for (int c = 0; c < 4; ++c) {
      // The candidates lie on the unit circle, where the squared distance to p is |p|² + 1 −
      // 2·dot. The largest dot product therefore marks the nearest candidate, by a different
      // formula from the distance used in the bitwise test.
      const float d = p.x * std::sin(a) + p.y * std::cos(a);
      if (d > best_dot) {
        best_dot = d;
        best = c;
        best_angle = a;
      }
      a += 1.5707963f;
    }
    const Vec3& target = g_swarm.target[i];
    EXPECT_NEAR(target.x, 2.7f * std::sin(best_angle), 1e-5f);
    EXPECT_NEAR(target.y, 2.7f * std::cos(best_angle), 1e-5f);
    // Opposite quarters share a direction: candidates 0 and 2 take the lift as it is, 1 and 3 take
    // it negated.
    const float h = (best % 2 == 0) ? lift : -lift;
    EXPECT_NEAR(target.z, p.z + h - 0.1f * p.z, 1e-5f);
  }
}

TEST_F(PatternTest, OrbitTieOnTheAxisGoesToTheFirstCandidate) {
  // With x and y at 0 the four candidates are equally near, so a later one must not replace the
  // first. Candidate 0 takes the positive lift, hence + sin(0.4) in the expected height.
  for (int i = 0; i < SWARM_SIZE; ++i) g_swarm.position[i] = Vec3{0, 0, 2};
  swarm_retarget(1, 1.0f, 0.0f);
  const float a0 = 1.5f * std::sin(0.05f * 2.0f + 0.3f);
  const Vec3& target = g_swarm.target[123];
  EXPECT_NEAR(target.x, 2.7f * std::sin(a0), 1e-6f);
  EXPECT_NEAR(target.y, 2.7f * std::cos(a0), 1e-6f);
  EXPECT_NEAR(target.z, 2.0f + std::sin(0.4f) - 0.2f, 1e-6f);
}

TEST_F(PatternTest, OtherModesKeepTargetsButAdvanceTimeAndPulse) {
  for (int i = 0; i < SWARM_SIZE; ++i) g_swarm.target[i] = Vec3{1, 2, static_cast<float>(i)};
  const int modes[] = {2, -1, 99};
  for (int mode : modes) swarm_retarget(mode, 0.1f, 3.0f);
  for (int i = 0; i < SWARM_SIZE; ++i) {
    ASSERT_EQ(g_swarm.target[i].x, 1.0f);
    ASSERT_EQ(g_swarm.target[i].z, static_cast<float>(i));
  }
  EXPECT_NEAR(g_patterns.time, 0.3f, 1e-6f);
  // A step of 0.1 writes 31 slots, so three calls leave the index at 3906.
  EXPECT_EQ(g_patterns.pulse_index, 3999 - 3 * 31);
  EXPECT_FALSE(g_patterns.seek_coefficients_drawn);
}

TEST_F(PatternTest, OrbitMatchesTheAgentByAgentFormBitForBit) {
  swarm_init();
  for (int i = 0; i < SWARM_SIZE; i += 97)
    g_swarm.position[i] = Vec3{0, 0, static_cast<float>(i % 7)};  // ties
  swarm_retarget(1, 7.3f, 0.0f);
  const float t = g_patterns.time;
  const float swing = 0.3f * t;
  const float lift = trig_sin(0.4f * t);
  for (int j = 0; j < SWARM_SIZE; ++j) {
    const Vec3& p = g_swarm.position[j];
    float a = 1.5f * trig_sin(0.05f * p.z + swing);
    float best = 1e20f, best_angle = 0.0f;
    int index = 0;
    for (int i = 0; i < 4; ++i) {
      // The angle is built by repeated addition. Computing i·1.5707963 instead can round
      // differently and would break the bitwise match.
      if (i > 0) a += 1.5707963f;
      const float dx = p.x - trig_sin(a);
      const float dy = p.y - trig_cos(a);
      const float d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        best_angle = a;
        index = i;
      }
    }
    const float h = (index == 0 || index == 2) ? lift : -lift;
    const Vec3 expected{2.7f * trig_sin(best_angle), 2.7f * trig_cos(best_angle),
                        p.z + h - 0.1f * p.z};
    // Comparing bytes is stricter than comparing floats, since it also tells 0 from -0. The
    // expected side uses the same trig functions and order of operations, so regrouping a sum in
    // either place can fail the test.
    ASSERT_EQ(std::memcmp(&expected, &g_swarm.target[j], sizeof(Vec3)), 0) << "agent " << j;
  }
}

}  // namespace
