/*
 * Pins down the random sources to exact values, because the rotations built on them must be
 * repeatable. One generator is a pure step function whose running value lives in the global
 * rng_state; rand15 keeps a separate sequence of its own. SeedTable stores successive states of
 * the first, and wander_rotation blends the quaternions grown from two neighbouring seeds, so the
 * table must be filled before it is called. The group versions have to match single calls in their
 * results and in the state they leave behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "math/random.h"

namespace {

// Restarts rand15 and refills the table. The fill also moves rng_state, which ends on the last
// seed, so a test that depends on that state sets it itself.
class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    random_reset();
    seed_table_fill();
  }
};

uint32_t step_times(uint32_t s, int n) {
  for (int i = 0; i < n; ++i) s = rng_next(s);
  return s;
}

void expect_quat_eq(const Quat& a, const Quat& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
  EXPECT_EQ(a.w, b.w);
}

TEST(RandomGenerators, NextStepsModuloTwoPowers) {
  // The state whose first reduction gives 2^32 − 1: solve s·214013 + 2531011 ≡ −1 (mod 2^32)
  // with the inverse of the odd multiplier (Newton's iteration on 2-adic integers).
  uint32_t inverse = 214013u;
  // The square of an odd number is 1 modulo 8, so the multiplier is its own inverse in the lowest
  // 3 bits. A round doubles the correct bits to 6, 12, 24 and 48, which covers all 32 by the
  // fourth.
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
  const uint32_t all_ones_before = (0xFFFFFFFFu - 2531011u) * inverse;

  struct Case {
    uint32_t state;
    uint32_t expected;
  };
  // State 1 gives 214013 + 2531011 = 2745024, and the state of all ones acts as -1 and gives
  // 2531011 − 214013 = 2316998. The last row shows a second reduction, modulo 2^32 − 1, which
  // turns that one value into 0.
  const Case cases[] = {
      {0u, 2531011u},          {1u, 2745024u},        {2531011u, 505908858u},
      {0xFFFFFFFFu, 2316998u}, {all_ones_before, 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(rng_next(c.state), c.expected) << "state " << c.state;
}

TEST(RandomGenerators, UnitIsTheMiddleBitsModulo65535Over65536) {
  struct Case {
    uint32_t state;
    float expected;
  };
  // The low 8 bits are dropped, so 0 and 255 agree. For all ones the remaining 24 bits are
  // 16777215 = 256·65535 + 255, leaving 255. The largest remainder is 65534, so the result stays
  // below 1.
  const Case cases[] = {
      {0u, 0.0f},
      {255u, 0.0f},
      {256u, 1.0f / 65536.0f},
      {65535u * 256u, 0.0f},
      {65534u * 256u, 0.999969482421875f},
      {65534u * 256u + 255u, 0.999969482421875f},
      {0xFFFFFFFFu, 255.0f / 65536.0f},
      {0x80000000u, 128.0f / 65536.0f},  // 2^23 = 128·65535 + 128
  };
  for (const Case& c : cases) EXPECT_EQ(rng_unit(c.state), c.expected) << "state " << c.state;
}

TEST(RandomGenerators, Rand15StartsWithTheKnownSequenceAndResets) {
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  random_reset();
  for (int value : expected) EXPECT_EQ(rand15(), value);
  random_reset();
  EXPECT_EQ(rand15(), 41);
}

TEST_F(RandomTest, SeedTableHoldsTheFirst65536StatesFromZero) {
  EXPECT_EQ(SeedTable[0], 2531011u);
  EXPECT_EQ(SeedTable[1], rng_next(2531011u));
  // Entry 0 has already been stepped once, so entry k is k + 1 steps away from state 0.
  EXPECT_EQ(SeedTable[1000], step_times(0u, 1001));
  EXPECT_EQ(rng_state, SeedTable[SEED_TABLE_SIZE - 1]);
  // Sorting a copy brings equal seeds next to each other and the smallest to the front, while the
  // table stays in the order that other code indexes.
  std::vector<uint32_t> sorted(SeedTable, SeedTable + SEED_TABLE_SIZE);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_NE(sorted.front(), 0u);
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "duplicate seed";
}

TEST_F(RandomTest, RandomQuatIsUnitAndStepsFourTimes) {
  const uint32_t starts[] = {0u, 12345u, SeedTable[77], 0xFFFFFFFEu};
  for (uint32_t start : starts) {
    rng_state = start;
    const Quat q = random_quat(0.5f);
    // One step per component: the rotation depends on the entry state alone and leaves it four
    // steps further on.
    EXPECT_EQ(rng_state, step_times(start, 4));
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
    // Each raw component is the draw minus 0.5 shifted by 0.25·sin(i + 1/16).
    float raw[4];
    uint32_t s = start;
    for (int i = 0; i < 4; ++i) {
      s = rng_next(s);
      raw[i] = 0.25f * std::sin(static_cast<float>(i) + 0.0625f) + (rng_unit(s) - 0.5f);
    }
    const float n =
        std::sqrt(raw[0] * raw[0] + raw[1] * raw[1] + raw[2] * raw[2] + raw[3] * raw[3]);
    EXPECT_NEAR(q.x, raw[0] / n, 1e-6f);
    EXPECT_NEAR(q.w, raw[3] / n, 1e-6f);
  }
}

TEST_F(RandomTest, WanderRotationMatchesTheKeyQuaternions) {
  struct Case {
    float time;
    Quat expected;
  };
  // Time 0.5 lies halfway between the first two keys, and its expected value is their normalized
  // average: y averages 0.587, the average has length 0.728, and the quotient is 0.806. The
  // tolerance fits constants written to three decimals.
  const Case cases[] = {
      {0.0f, {-0.410f, 0.850f, 0.299f, 0.141f}},
      {1.0f, {0.652f, 0.324f, 0.426f, -0.537f}},
      {0.5f, {0.167f, 0.806f, 0.498f, -0.272f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    const Quat q = wander_rotation(c.time);
    EXPECT_NEAR(q.x, c.expected.x, 6e-4f);
    EXPECT_NEAR(q.y, c.expected.y, 6e-4f);
    EXPECT_NEAR(q.z, c.expected.z, 6e-4f);
    EXPECT_NEAR(q.w, c.expected.w, 6e-4f);
  }
}

TEST_F(RandomTest, Rand15UnitsAreTheNextCallsInOrder) {
  std::vector<float> one_at_a_time(13);
  for (float& u : one_at_a_time) u = rand15_unit();
  const float after = rand15_unit();
  random_reset();
  std::vector<float> group(13);
  rand15_units(group.data(), 13);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(group[i], one_at_a_time[i]) << i;
  // Comparing the fourteenth value shows that the group call took exactly thirteen from the
  // sequence.
  EXPECT_EQ(rand15_unit(), after);
}

TEST_F(RandomTest, WanderRotationsInAGroupEqualOneAtATime) {
  // Counts below, at and across the group size, with the wrap, key 65535 and times the
  // paths never see among them; the generator is left where the last call leaves it.
  std::vector<float> times;
  for (int j = 0; j < 21; ++j) times.push_back(0.37f * static_cast<float>(j) + 19.5f);
  times.push_back(65534.75f);
  times.push_back(65535.0f);
  times.push_back(65536.5f);
  times.push_back(-1.0f);
  times.push_back(std::numeric_limits<float>::quiet_NaN());
  // The first 21 times run from 19.5 to 26.9; the out-of-range ones come last and are reached by
  // the count of 26 alone. A count of 0 must leave rng_state untouched.
  for (int count : {0, 1, 7, 8, 9, 26}) {
    SCOPED_TRACE(count);
    rng_state = 0x12345678u;
    std::vector<Quat> one_at_a_time;
    for (int k = 0; k < count; ++k) one_at_a_time.push_back(wander_rotation(times[k]));
    const uint32_t left = rng_state;
    rng_state = 0x12345678u;
    // The spare element keeps the output pointer usable when count is 0, as an empty vector may
    // return null from data().
    std::vector<Quat> group(count + 1);
    wander_rotations(times.data(), count, group.data());
    EXPECT_EQ(rng_state, left);
    for (int k = 0; k < count; ++k) expect_quat_eq(group[k], one_at_a_time[k]);
  }
}

TEST_F(RandomTest, WanderRotationLeavesStateAtTheSecondKeyPlusFour) {
  const float times[] = {0.0f, 0.5f, 17.25f, 399.9f, 65534.5f, 65536.5f};
  const uint32_t before[] = {0u, 0xDEADBEEFu};
  for (float t : times) {
    // One subtraction is enough because the largest time listed is below two periods: 65536.5
    // becomes 1.5, which is key 1.
    int key = static_cast<int>(t > 65535.0f ? t - 65535.0f : t);
    for (uint32_t b : before) {
      rng_state = b;
      wander_rotation(t);
      // The state on entry must have no influence. The second key is evaluated last, so the state
      // ends four steps past its seed; for 65534.5 that seed is the final entry of the table.
      EXPECT_EQ(rng_state, step_times(SeedTable[key + 1], 4)) << "time " << t;
    }
  }
}

TEST_F(RandomTest, WanderRotationIsContinuousAcrossKeys) {
  const float keys[] = {1.0f, 2.0f, 57.0f, 300.0f};
  for (float k : keys) {
    // Just below k the blend is almost wholly the second key of the previous pair; at k it is the
    // first key of the next pair. Both are the same quaternion, so a visible jump would mean that
    // the keys or the fraction are out of step.
    const Quat below = wander_rotation(std::nextafter(k, 0.0f));
    const Quat at = wander_rotation(k);
    EXPECT_NEAR(below.x, at.x, 1e-4f) << k;
    EXPECT_NEAR(below.y, at.y, 1e-4f) << k;
    EXPECT_NEAR(below.z, at.z, 1e-4f) << k;
    EXPECT_NEAR(below.w, at.w, 1e-4f) << k;
  }
}

TEST_F(RandomTest, WanderRotationReducesAndMapsOutOfRangeTimesSafely) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float time;
    float same_as;
  };
  // Key 65535 would need a second seed at index 65536, one past the end of the table, so the
  // period itself has to map to key 0. Negative, infinite and NaN times cannot yield a valid index
  // and are sent to time 0.
  const Case cases[] = {
      {"one period on", 65535.0f + 1.5f, 1.5f},
      {"three periods on", 3.0f * 65535.0f + 0.25f, 0.25f},
      {"exactly the period wraps to key 0", 65535.0f, 0.0f},
      {"twice the period", 131070.0f, 0.0f},
      {"beyond 2^24: exact remainder", 16777224.0f, 264.0f},
      {"negative clamps to 0", -0.5f, 0.0f},
      {"very negative", -1e9f, 0.0f},
      {"minus infinity", -inf, 0.0f},
      {"infinity", inf, 0.0f},
      {"not a number", nan, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_quat_eq(wander_rotation(c.time), wander_rotation(c.same_as));
  }
  // The last key is still usable, and a huge time gives a unit quaternion.
  const float edge_times[] = {65534.75f, std::nextafter(65535.0f, 0.0f), 3e38f};
  for (float t : edge_times) {
    const Quat q = wander_rotation(t);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f) << t;
  }
}

TEST(RandomTimeWrap, ReducesLikeRepeatedSubtraction) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float t;
    float period;
    float expected;
  };
  // A positive time ends above 0 and at most at the period: 65436.5 leaves 0.5, but an exact
  // multiple such as 131070 stops at 65535, where a plain remainder would give 0. Negative and NaN
  // times give 0.
  const Case cases[] = {
      {0.0f, 65535.0f, 0.0f},
      {399.5f, 65535.0f, 399.5f},
      {65535.0f, 65535.0f, 65535.0f},  // not greater: left alone
      {65536.5f, 65535.0f, 1.5f},
      {131070.0f, 65535.0f, 65535.0f},  // stops at the period, as the loop does
      {65436.0f, 65436.0f, 65436.0f},
      {65436.5f, 65436.0f, 0.5f},
      {65448.0f, 65436.0f, 12.0f},
      {16777224.0f, 65535.0f, 264.0f},  // 2^24 + 8 = 256·65535 + 264
      {256.0f * 65535.0f * 4.0f, 65535.0f, 65535.0f},
      {-1.0f, 65535.0f, 0.0f},
      {nan, 65436.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(time_wrap(c.t, c.period), c.expected) << c.t << " mod " << c.period;
  }
}

}  // namespace
