/*
 * Tests the branch matrices that branch_update computes from a time and leaves in the global
 * BranchSet. The time is scaled by 10.8 and split into a whole key, which picks entries of
 * SeedTable, and a fraction that blends towards the next key. Every update overwrites BranchSet,
 * so tests copy it before comparing two times. The random state left behind shows which table
 * entry was used last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "cloud/branches.h"
#include "math/random.h"

namespace {

class BranchTest : public ::testing::Test {
 protected:
  // The table is filled after the generator is reset, so each test starts from the same entries.
  void SetUp() override {
    random_reset();
    seed_table_fill();
    branch_reset();
  }
};

// The first three elements of a row are a rotation row times that row's scale. A rotation row has
// length 1, so the length gives the scale back.
float row_length(const Mat4& m, int row) {
  const float* e = &m.m[4 * row];
  return std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
}

void copy_set(Mat4 (&out)[BRANCH_COUNT]) {
  for (int b = 0; b < BRANCH_COUNT; ++b) out[b] = BranchSet[b];
}

bool sets_identical(const Mat4 (&a)[BRANCH_COUNT], const Mat4 (&b)[BRANCH_COUNT]) {
  for (int i = 0; i < BRANCH_COUNT; ++i) {
    for (int e = 0; e < 16; ++e) {
      // Comparing bits is stricter than comparing floats: 0 and -0 count as different, and a NaN
      // equals itself if its bits match.
      if (std::memcmp(&a[i].m[e], &b[i].m[e], sizeof(float)) != 0) return false;
    }
  }
  return true;
}

TEST_F(BranchTest, AtTimeZeroAllBranchesShareScalesAndTranslation) {
  // An arbitrary state, to show that the update seeds the generator itself.
  rng_state = 0x12345678u;
  branch_update(0.0f);
  const float expected_translation[3] = {-0.345f, 0.020f, -0.416f};
  const float expected_scale[3] = {0.725f, 0.825f, 0.778f};
  for (int b = 0; b < BRANCH_COUNT; ++b) {
    SCOPED_TRACE(b);
    const Mat4& m = BranchSet[b];
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(m.m[4 * j + 3], expected_translation[j], 6e-4f);
      EXPECT_EQ(m.m[4 * j + 3], BranchSet[0].m[4 * j + 3]);
      EXPECT_NEAR(row_length(m, j), expected_scale[j], 6e-4f);
    }
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[13], 0.0f);
    EXPECT_EQ(m.m[14], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
  }
  // For key k the last seed taken is entry k + 5, followed by one generator step: entry 5 here,
  // entry 15 for key 10.
  EXPECT_EQ(rng_state, rng_next(SeedTable[5]));
}

TEST_F(BranchTest, EachBranchRotatesBy3Point1KeysMoreThanThePrevious) {
  branch_update(0.0f);
  const float scale[3] = {row_length(BranchSet[0], 0), row_length(BranchSet[0], 1),
                          row_length(BranchSet[0], 2)};
  const float times[BRANCH_COUNT] = {0.0f, 3.1f, 6.2f, 9.3f};
  for (int b = 0; b < BRANCH_COUNT; ++b) {
    SCOPED_TRACE(b);
    Mat4 rotation;
    quat_to_mat4(rotation, wander_rotation(times[b]));
    for (int j = 0; j < 3; ++j) {
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(BranchSet[b].m[4 * j + c], scale[j] * rotation.m[4 * j + c], 1e-5f);
    }
  }
}

TEST_F(BranchTest, TimeScaleIsRoundedOnceFromDouble) {
  struct Case {
    float x;
    float expected;
  };
  // 730.992676 is a time at which rounding x·2.7 and then ·4 in single precision differs.
  const float x = 730.992676f;
  const Case cases[] = {
      {0.0f, 0.0f},
      {1.0f, 10.8f},
      {5.0f, 54.0f},
      {x, static_cast<float>(static_cast<double>(x) * 10.8)},
  };
  for (const Case& c : cases) EXPECT_EQ(branch_time_scale(c.x), c.expected) << c.x;
  // Guards the test itself: if both ways of rounding gave the same float for x, the case above
  // could not tell them apart.
  EXPECT_NE(branch_time_scale(x), x * 2.7f * 4.0f);
}

TEST_F(BranchTest, KeysAreContinuousAcrossEveryBoundary) {
  // An off-by-one in the table entries of key k + 1 breaks continuity at the next key.
  const float keys[] = {1.0f, 11.0f, 12.0f, 647.0f, 4001.0f};
  for (float key : keys) {
    SCOPED_TRACE(key);
    // The largest float below the key still belongs to the previous key, with a fraction close to
    // 1, so it must nearly meet the value at the key itself.
    branch_update_scaled(std::nextafter(key, 0.0f));
    Mat4 below[BRANCH_COUNT];
    copy_set(below);
    branch_update_scaled(key);
    for (int b = 0; b < BRANCH_COUNT; ++b) {
      for (int e = 0; e < 16; ++e)
        EXPECT_NEAR(below[b].m[e], BranchSet[b].m[e], 2e-3f) << b << "," << e;
    }
  }
}

TEST_F(BranchTest, TimeOneHasKeyTenAndInterpolates) {
  // s ≈ 10.8: the translation lies between those of keys 10 and 11 at 0.8 of the way.
  branch_update_scaled(10.0f);
  const float t10 = BranchSet[0].m[3];
  branch_update_scaled(11.0f);
  const float t11 = BranchSet[0].m[3];
  branch_update(1.0f);
  const float f = 10.8f - 10.0f;
  EXPECT_NEAR(BranchSet[0].m[3], (1.0f - f) * t10 + f * t11, 1e-6f);
  EXPECT_EQ(rng_state, rng_next(SeedTable[15]));
}

TEST_F(BranchTest, ReductionAndOutOfRangeTimes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float scaled;
    float same_as;
  };
  // One period is 65436 and is subtracted only above that bound: 65448.5 becomes 12.5, but 130872
  // becomes 65436 and not 0. Negative and non-finite times all fall back to 0.
  const Case cases[] = {
      {"one period on", 65436.0f + 12.5f, 12.5f},
      {"almost two periods on", 2.0f * 65436.0f, 65436.0f},
      {"negative clamps to 0", -3.0f, 0.0f},
      {"not a number", nan, 0.0f},
      {"infinity", inf, 0.0f},
      {"minus infinity", -inf, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    branch_update_scaled(c.same_as);
    Mat4 expected[BRANCH_COUNT];
    copy_set(expected);
    branch_update_scaled(c.scaled);
    EXPECT_TRUE(sets_identical(expected, BranchSet));
  }
  // Exactly the bound is not reduced, and the highest keys stay inside the table.
  branch_update_scaled(0.0f);
  Mat4 at_zero[BRANCH_COUNT];
  copy_set(at_zero);
  branch_update_scaled(65436.0f);
  EXPECT_FALSE(sets_identical(at_zero, BranchSet));
  EXPECT_EQ(rng_state, rng_next(SeedTable[65436 + 5]));
  branch_update(-1.0f);
  EXPECT_TRUE(sets_identical(at_zero, BranchSet));
  // 1e38 * 10.8 is above the float maximum of about 3.4e38, so this takes the infinity path, while
  // 1e30 below stays finite and is reduced.
  branch_update(1e38f);  // scales to infinity
  EXPECT_TRUE(sets_identical(at_zero, BranchSet));
  branch_update(1e30f);  // huge but finite: some valid key
  for (int e = 0; e < 16; ++e) EXPECT_TRUE(std::isfinite(BranchSet[3].m[e]));
}

TEST_F(BranchTest, SameTimeGivesSameMatricesWhateverTheStateBefore) {
  // The states include 0, all bits set and a value from the table itself; none of them may leak
  // into the matrices.
  const uint32_t states[] = {0u, 1u, 0xFFFFFFFFu, SeedTable[999]};
  branch_update(13.7f);
  Mat4 first[BRANCH_COUNT];
  copy_set(first);
  for (uint32_t s : states) {
    rng_state = s;
    branch_update(13.7f);
    EXPECT_TRUE(sets_identical(first, BranchSet)) << s;
  }
}

}  // namespace
