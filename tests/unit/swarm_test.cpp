#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "math/random.h"
#include "swarm/patterns.h"
#include "swarm/surfaces.h"
#include "swarm/swarm.h"

namespace {

class SwarmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    random_reset();
    seed_table_fill();
    swarm_reset();
    blobs_reset();
    patterns_reset();
  }
};

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(const Vec3& v) { return std::sqrt(dot(v, v)); }

void expect_frames_orthonormal() {
  for (int i = 0; i < SWARM_SIZE; ++i) {
    ASSERT_NEAR(length(g_swarm.heading[i]), 1.0f, 1e-5f) << "agent " << i;
    ASSERT_NEAR(length(g_swarm.up[i]), 1.0f, 1e-5f) << "agent " << i;
    ASSERT_NEAR(dot(g_swarm.heading[i], g_swarm.up[i]), 0.0f, 1e-5f) << "agent " << i;
  }
}

TEST_F(SwarmTest, InitDrawsNinePerAgentInAxisOrder) {
  swarm_init();
  // rand15 from its start: 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962.
  const Vec3& p = g_swarm.position[0];
  EXPECT_FLOAT_EQ(p.x, (41.0f / 32767.0f - 0.5f) * 10.0f);
  EXPECT_FLOAT_EQ(p.y, (26500.0f / 32767.0f - 0.5f) * 10.0f);
  EXPECT_FLOAT_EQ(p.z, (11478.0f / 32767.0f - 0.5f) * 10.0f);
  Vec3 heading{18467.0f / 32767.0f - 0.5f, 19169.0f / 32767.0f - 0.5f, 29358.0f / 32767.0f - 0.5f};
  const float n = length(heading);
  EXPECT_NEAR(g_swarm.heading[0].x, heading.x / n, 1e-6f);
  EXPECT_NEAR(g_swarm.heading[0].y, heading.y / n, 1e-6f);
  EXPECT_NEAR(g_swarm.heading[0].z, heading.z / n, 1e-6f);
  // The up vector started as (6334, 15724, 26962)/32767 − 0.5: it keeps its sign pattern
  // relative to the heading's plane only through orthogonalisation, so check the plane.
  Vec3 up{6334.0f / 32767.0f - 0.5f, 15724.0f / 32767.0f - 0.5f, 26962.0f / 32767.0f - 0.5f};
  const Vec3 h{heading.x / n, heading.y / n, heading.z / n};
  const float d = dot(up, h);
  Vec3 expected_up{up.x - d * h.x, up.y - d * h.y, up.z - d * h.z};
  const float m = length(expected_up);
  EXPECT_NEAR(g_swarm.up[0].x, expected_up.x / m, 1e-5f);
  EXPECT_NEAR(g_swarm.up[0].y, expected_up.y / m, 1e-5f);
  EXPECT_NEAR(g_swarm.up[0].z, expected_up.z / m, 1e-5f);

  for (int i = 0; i < SWARM_SIZE; ++i) {
    const Vec3& q = g_swarm.position[i];
    ASSERT_TRUE(q.x >= -5.0f && q.x <= 5.0f && q.y >= -5.0f && q.y <= 5.0f && q.z >= -5.0f &&
                q.z <= 5.0f)
        << i;
    ASSERT_EQ(g_swarm.target[i].x, 0.0f);
  }
  expect_frames_orthonormal();

  // 36000 draws were taken: the next values continue from the 36001st of a fresh sequence.
  int next[3];
  for (int& v : next) v = rand15();
  random_reset();
  for (int i = 0; i < 36000; ++i) rand15();
  for (int v : next) EXPECT_EQ(v, rand15());
}

TEST_F(SwarmTest, AdvanceMovesThreeUnitsPerSecondAndWrapsBeyond128) {
  struct Case {
    const char* name;
    Vec3 position;
    Vec3 heading;
    float dt;
    Vec3 expected;
  };
  const Case cases[] = {
      {"plain move", {1, 2, 3}, {0, 0, 1}, 0.5f, {1, 2, 4.5f}},
      {"dt zero", {1, 2, 3}, {0, 1, 0}, 0.0f, {1, 2, 3}},
      {"lands exactly on 128: stays", {126.5f, 0, 0}, {1, 0, 0}, 0.5f, {128.0f, 0, 0}},
      {"just beyond: negated", {126.5f, 0, 0}, {1, 0, 0}, 0.5625f, {-128.1875f, 0, 0}},
      {"beyond in 3d", {80, 80, 60}, {0, 0, 1}, 1.0f, {-80, -80, -63}},
      {"inside, heading backwards", {-127, 0, 0}, {-1, 0, 0}, 0.25f, {-127.75f, 0, 0}},
  };
  for (int i = 0; i < SWARM_SIZE; ++i) g_swarm.heading[i] = Vec3{1, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_swarm.position[7] = c.position;
    g_swarm.heading[7] = c.heading;
    swarm_advance(c.dt);
    EXPECT_EQ(g_swarm.position[7].x, c.expected.x);
    EXPECT_EQ(g_swarm.position[7].y, c.expected.y);
    EXPECT_EQ(g_swarm.position[7].z, c.expected.z);
    EXPECT_EQ(g_swarm.heading[7].x, c.heading.x);
  }
}

struct SteerCase {
  const char* name;
  int mode;
  float dt;
  Vec3 position;
  Vec3 target;
  Vec3 heading;
  Vec3 up;
  Vec3 expected_heading;
  Vec3 expected_up;
};

TEST_F(SwarmTest, SteerTurnsTowardsTargetAndLiesOnTheSurface) {
  const float r = std::sqrt(0.5f);
  const float k = 0.1f * 1.8f;  // turn weight for dt = 0.1
  // Heading (0, 0, 1) blended with weight k towards +x, then normalised.
  const float hn = std::sqrt(k * k + (1.0f - k) * (1.0f - k));
  const SteerCase cases[] = {
      // On the sphere with dt = 0: the up vector becomes the normal, the heading stays
      // without turning and is made tangent.
      {"on sphere, dt 0",
       1,
       0.0f,
       {0, 2, 0},
       {5, 5, 5},
       {r, r, 0},
       {-r, r, 0},
       {1, 0, 0},
       {0, 1, 0}},
      // Far from the sphere: no surface pull, the heading turns by k towards the target.
      {"far from sphere",
       1,
       0.1f,
       {0, 10, 0},
       {1, 10, 0},
       {0, 0, 1},
       {0, 1, 0},
       {k / hn, 0, (1.0f - k) / hn},
       {0, 1, 0}},
      // No surface (mode 0): same turn, up only renormalised.
      {"no surface",
       0,
       0.1f,
       {0, 1, 0},
       {1, 1, 0},
       {0, 0, 1},
       {0, 1, 0},
       {k / hn, 0, (1.0f - k) / hn},
       {0, 1, 0}},
      // Target on the agent: steer towards +x with weight k.
      {"target at agent",
       7,
       0.1f,
       {3, 3, 3},
       {3, 3, 3},
       {0, 0, 1},
       {0, 1, 0},
       {k / hn, 0, (1.0f - k) / hn},
       {0, 1, 0}},
      // Half a unit outside the sphere: up halfway between its own direction and the normal.
      {"half a unit out",
       1,
       0.0f,
       {0, 0, 2.5f},
       {0, 0, 0},
       {1, 0, 0},
       {0, 1, 0},
       {1, 0, 0},
       {0, r, r}},
  };
  for (const SteerCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < SWARM_SIZE; ++i) {
      g_swarm.position[i] = c.position;
      g_swarm.target[i] = c.target;
      g_swarm.heading[i] = c.heading;
      g_swarm.up[i] = c.up;
    }
    swarm_steer(c.mode, c.dt, 1.0f);
    const int agents[] = {0, 1999, SWARM_SIZE - 1};
    for (int i : agents) {
      EXPECT_NEAR(g_swarm.heading[i].x, c.expected_heading.x, 1e-6f);
      EXPECT_NEAR(g_swarm.heading[i].y, c.expected_heading.y, 1e-6f);
      EXPECT_NEAR(g_swarm.heading[i].z, c.expected_heading.z, 1e-6f);
      EXPECT_NEAR(g_swarm.up[i].x, c.expected_up.x, 1e-6f);
      EXPECT_NEAR(g_swarm.up[i].y, c.expected_up.y, 1e-6f);
      EXPECT_NEAR(g_swarm.up[i].z, c.expected_up.z, 1e-6f);
      EXPECT_EQ(g_swarm.position[i].x, c.position.x);
      EXPECT_EQ(g_swarm.target[i].x, c.target.x);
    }
  }
}

TEST_F(SwarmTest, SteerKeepsFramesOrthonormalOnEverySurface) {
  swarm_init();
  const int modes[] = {0, 1, 2, -4};
  for (int mode : modes) {
    SCOPED_TRACE(mode);
    for (int frame = 0; frame < 5; ++frame) {
      swarm_retarget(frame % 2, 1.0f / 60.0f, 1.0f);
      swarm_steer(mode, 1.0f / 60.0f, 1.0f);
      swarm_advance(1.0f / 60.0f);
    }
    expect_frames_orthonormal();
  }
}

TEST_F(SwarmTest, SteerAdvancesTheBlobClockOncePerCall) {
  swarm_steer(0, 0.25f, 1.0f);
  EXPECT_EQ(g_blobs.time, 0.25f);
  EXPECT_TRUE(g_blobs.coefficients_drawn);
  swarm_steer(1, 0.5f, 1.0f);
  EXPECT_EQ(g_blobs.time, 0.75f);
}

// The steering written out agent by agent, step by step, as plainly as it reads.
void steer_one_by_one(int mode, float dt, float weight, Vec3* heading, Vec3* up) {
  const float k = dt * 1.8f;
  for (int i = 0; i < SWARM_SIZE; ++i) {
    const Vec3& p = g_swarm.position[i];
    Vec3 v{g_swarm.target[i].x - p.x, g_swarm.target[i].y - p.y, g_swarm.target[i].z - p.z};
    vec3_normalize(v);
    vec3_blend(v, heading[i], k, heading[i]);
    vec3_orthogonalize(up[i], heading[i]);
    const float d = surface_distance(p, mode);
    Vec3 n;
    surface_normal(p, mode, n);
    float closeness = 1.0f - std::fabs(d);
    if (closeness < 0.0f) closeness = 0.0f;
    if (closeness > 1.0f) closeness = 1.0f;
    vec3_blend(n, up[i], closeness * weight, up[i]);
    vec3_orthogonalize(heading[i], up[i]);
  }
}

TEST_F(SwarmTest, SteerMatchesTheAgentByAgentFormBitForBit) {
  swarm_init();
  blob_update(0.0f);  // draw the blob coefficients now, so both forms share them
  static Vec3 heading[SWARM_SIZE], up[SWARM_SIZE];
  const int modes[] = {2, 1, 0, 2};
  const float weights[] = {1.0f, 1.0f, 1.0f, 2.5f};
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    swarm_retarget(step % 2, 0.05f, 1.0f);
    swarm_advance(0.05f);
    std::memcpy(heading, g_swarm.heading, sizeof(heading));
    std::memcpy(up, g_swarm.up, sizeof(up));
    // The reference sees the blobs where swarm_steer's own update will put them.
    const BlobState blobs_before = g_blobs;
    blob_update(0.05f);
    steer_one_by_one(modes[step], 0.05f, weights[step], heading, up);
    g_blobs = blobs_before;
    swarm_steer(modes[step], 0.05f, weights[step]);
    EXPECT_EQ(std::memcmp(heading, g_swarm.heading, sizeof(heading)), 0);
    EXPECT_EQ(std::memcmp(up, g_swarm.up, sizeof(up)), 0);
  }
}

}  // namespace
