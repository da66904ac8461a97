/*
 * Checks the distance and normal queries for a sphere (mode 1), three moving blobs (mode 2) and
 * modes that have no surface. Expected values are recomputed from closed formulas or from
 * differences of the distance itself, and the combined query is held to the separate ones. The
 * blobs live in the global g_blobs: blob_update draws their coefficients on the first call after a
 * reset and then moves the centres, so the blob tests update before they query.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "math/random.h"
#include "swarm/surfaces.h"

namespace {

class SurfaceTest : public ::testing::Test {
 protected:
  // The random sequence and the blobs outlive a test, so both go back to their start here;
  // otherwise the drawn coefficients would depend on which tests ran earlier.
  void SetUp() override {
    random_reset();
    blobs_reset();
  }
};

const int RAND15_START[18] = {41,    18467, 6334,  26500, 19169, 15724, 11478, 29358, 26962,
                              24464, 5705,  28145, 23281, 16827, 9961,  491,   2995,  11942};

TEST_F(SurfaceTest, FirstUpdateDrawsEighteenCoefficientsAndMovesTheCentres) {
  blob_update(0.5f);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(g_blobs.coefficients[i], RAND15_START[i] / 32767.0f) << i;
  EXPECT_EQ(g_blobs.time, 0.5f);
  for (int j = 0; j < 9; ++j) {
    // Coefficients come in pairs, a frequency and a phase scaled by 3, one pair per centre
    // coordinate. For j = 0 the angle is 0.00125 * 0.5 + 1.69076 = 1.69138, which puts the
    // coordinate at about 2.482.
    const float frequency = RAND15_START[2 * j] / 32767.0f;
    const float phase = RAND15_START[2 * j + 1] / 32767.0f * 3.0f;
    EXPECT_NEAR(g_blobs.centres[j], 2.5f * std::sin(frequency * 0.5f + phase), 1e-6f) << j;
  }
  EXPECT_EQ(rand15(), 4827);  // the 19th value: nothing else was drawn

  // Later updates keep the coefficients and only advance the clock.
  blob_update(1.5f);
  EXPECT_EQ(g_blobs.time, 2.0f);
  EXPECT_EQ(g_blobs.coefficients[17], RAND15_START[17] / 32767.0f);
  EXPECT_NEAR(g_blobs.centres[0],
              2.5f * std::sin(41.0f / 32767.0f * 2.0f + 18467.0f / 32767.0f * 3.0f), 1e-6f);
}

TEST_F(SurfaceTest, SphereDistanceAndNormal) {
  struct Case {
    Vec3 p;
    float distance;
    Vec3 normal;
  };
  // The sphere has radius 2 around the origin, so the distance is the length of p minus 2: (1.2,
  // 1.6, 0) has length 2 and gives 0. The origin has no outward direction and gets +x.
  const Case cases[] = {
      {{0, 0, 0}, -2.0f, {1, 0, 0}},
      {{1.2f, 1.6f, 0}, 0.0f, {0.6f, 0.8f, 0}},
      {{0, 0, -5}, 3.0f, {0, 0, -1}},
      {{0, 0.5f, 0}, -1.5f, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    const Vec3 before = c.p;
    Vec3 n;
    EXPECT_NEAR(surface_distance(c.p, 1), c.distance, 1e-6f);
    surface_normal(c.p, 1, n);
    EXPECT_NEAR(n.x, c.normal.x, 1e-6f);
    EXPECT_NEAR(n.y, c.normal.y, 1e-6f);
    EXPECT_NEAR(n.z, c.normal.z, 1e-6f);
    EXPECT_EQ(std::memcmp(&before, &c.p, sizeof(Vec3)), 0);
  }
}

TEST_F(SurfaceTest, OtherModesHaveNoSurface) {
  blob_update(0.1f);
  const int modes[] = {0, -1, 3, 1000};
  const Vec3 points[] = {{0, 0, 0}, {1.2f, 1.6f, 0}, {-40, 3, 9}};
  for (int mode : modes) {
    for (const Vec3& p : points) {
      EXPECT_EQ(surface_distance(p, mode), 1000.0f) << mode;
      // Starts at 7 so that a call which leaves n unwritten fails.
      Vec3 n{7, 7, 7};
      surface_normal(p, mode, n);
      EXPECT_EQ(n.x, 1.0f);
      EXPECT_EQ(n.y, 0.0f);
      EXPECT_EQ(n.z, 0.0f);
    }
  }
}

TEST_F(SurfaceTest, BlobsBlendThreeSoftenedInverseSquares) {
  blob_update(3.0f);
  const float* c = g_blobs.centres;
  const Vec3 centre0{c[0], c[1], c[2]};
  // The 0.01 keeps the weight finite at a centre, where it reaches 1 / 0.01 = 100.
  auto weight = [&](const Vec3& p, int i) {
    const float dx = p.x - c[3 * i], dy = p.y - c[3 * i + 1], dz = p.z - c[3 * i + 2];
    return 1.0f / (dx * dx + dy * dy + dz * dz + 0.01f);
  };
  // Exactly at a centre: that centre contributes 100 to the weights and nothing to the normal.
  const float w1 = weight(centre0, 1), w2 = weight(centre0, 2);
  EXPECT_NEAR(surface_distance(centre0, 2), std::sqrt(1.0f / (100.0f + w1 + w2)) - 1.3f, 1e-6f);
  Vec3 n;
  surface_normal(centre0, 2, n);
  // The gradient of each weight runs along the offset times the squared weight; common factors
  // vanish in the normalisation.
  Vec3 g{(centre0.x - c[3]) * w1 * w1 + (centre0.x - c[6]) * w2 * w2,
         (centre0.y - c[4]) * w1 * w1 + (centre0.y - c[7]) * w2 * w2,
         (centre0.z - c[5]) * w1 * w1 + (centre0.z - c[8]) * w2 * w2};
  const float gl = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
  EXPECT_NEAR(n.x, g.x / gl, 1e-5f);
  EXPECT_NEAR(n.y, g.y / gl, 1e-5f);
  EXPECT_NEAR(n.z, g.z / gl, 1e-5f);

  // Far away the blobs look like one sphere of radius 1.3 around their mean, seen from afar.
  const Vec3 far{200, 0, 0};
  // Three weights near 1 / 200² give about 114.2. Centre coordinates stay within 2.5, which shifts
  // this by up to about 1.5, inside the tolerance of 2.
  EXPECT_NEAR(surface_distance(far, 2), 200.0f / std::sqrt(3.0f) - 1.3f, 2.0f);
}

TEST_F(SurfaceTest, BlobNormalPointsUpTheDistance) {
  blob_update(7.0f);
  const Vec3 points[] = {{3, 0, 0}, {0, -2, 1}, {1, 1, 1}, {-4, 2, -3}, {0.5f, 0.2f, -0.7f}};
  // Step for central differences; dividing by 2h is left out because only the direction is
  // compared.
  const float h = 1e-3f;
  for (const Vec3& p : points) {
    const float gx =
        surface_distance(Vec3{p.x + h, p.y, p.z}, 2) - surface_distance(Vec3{p.x - h, p.y, p.z}, 2);
    const float gy =
        surface_distance(Vec3{p.x, p.y + h, p.z}, 2) - surface_distance(Vec3{p.x, p.y - h, p.z}, 2);
    const float gz =
        surface_distance(Vec3{p.x, p.y, p.z + h}, 2) - surface_distance(Vec3{p.x, p.y, p.z - h}, 2);
    const float gl = std::sqrt(gx * gx + gy * gy + gz * gz);
    Vec3 n;
    surface_normal(p, 2, n);
    EXPECT_NEAR(n.x, gx / gl, 2e-2f);
    EXPECT_NEAR(n.y, gy / gl, 2e-2f);
    EXPECT_NEAR(n.z, gz / gl, 2e-2f);
  }
}

TEST_F(SurfaceTest, CombinedQueryGivesExactlyTheSeparateResults) {
  blob_update(11.0f);
  const int modes[] = {0, 1, 2, 5};
  const Vec3 points[] = {{0, 0, 0},
                         {1.2f, 1.6f, 0},
                         {3, -1, 0.5f},
                         {g_blobs.centres[3], g_blobs.centres[4], g_blobs.centres[5]}};
  for (int mode : modes) {
    for (const Vec3& p : points) {
      float distance;
      Vec3 n;
      surface_query(p, mode, distance, n);
      Vec3 separate;
      surface_normal(p, mode, separate);
      const float separate_distance = surface_distance(p, mode);
      // Compares bytes, so even a zero of the other sign counts as a difference.
      EXPECT_EQ(std::memcmp(&distance, &separate_distance, sizeof(float)), 0) << mode;
      EXPECT_EQ(std::memcmp(&n, &separate, sizeof(Vec3)), 0) << mode;
    }
  }
}

}  // namespace
