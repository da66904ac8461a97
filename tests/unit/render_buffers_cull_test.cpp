// The skip decision without GL: the ball around a cloud, and draws on either side of the
// limits. The GL tests compare real frames; these cover what the driver cannot show.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/buffers_cull.h"

namespace {

TEST(CloudBall, HoldsEveryPointAndCentresOnTheBox) {
  const Vec3 points[] = {{-1.0f, 0.0f, 2.0f}, {3.0f, 0.5f, 2.0f}, {1.0f, -2.0f, 4.0f}};
  const Vec4 colours[] = {{1, 1, 1, 0.5f}, {1, 1, 1, 0.25f}, {1, 1, 1, 0.75f}};
  const CloudBall ball = cloud_ball_of(points, colours, 3);
  EXPECT_DOUBLE_EQ(ball.least_alpha, 0.25);
  EXPECT_DOUBLE_EQ(ball.centre[0], 1.0);
  EXPECT_DOUBLE_EQ(ball.centre[1], -0.75);
  EXPECT_DOUBLE_EQ(ball.centre[2], 3.0);
  double farthest = 0.0;
  for (const Vec3& p : points) {
    const double d = std::sqrt((p.x - 1.0) * (p.x - 1.0) + (p.y + 0.75) * (p.y + 0.75) +
                               (p.z - 3.0) * (p.z - 3.0));
    EXPECT_LE(d, ball.radius);
    farthest = std::fmax(farthest, d);
  }
  EXPECT_LT(ball.radius, farthest * (1.0 + 1e-6));
}

Mat4 at(float x, float y, float z, float scale) {
  return Mat4{{scale, 0, 0, x, 0, scale, 0, y, 0, 0, scale, z, 1, 1, 1, 1}};
}

TEST(CloudDrawAddsNothing, LimitsOfTheClipVolumeAndOfFocus) {
  const CloudBall unit = {{0.0, 0.0, 0.0}, 1.0, 0.0};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    Mat4 instance;
    bool skipped;
  } cases[] = {
      {"ahead on the focal plane", at(0, 0, 0.5f, 0.1f), false},
      {"around the eye", at(0, 0, 0, 1), false},
      {"behind the eye", at(0, 0, -1.01f, 1), true},
      {"touching the near plane from behind", at(0, 0, -0.999f, 1), false},
      // At depth 10 ± 1 sprites are at most 0.001 + 0.08 × 10.5 = 0.841 high (below the
      // cap of 0.2 w): right of x = 10.0001 + 0.56 × 0.841 + 1.414 nothing reaches in.
      {"right, sprites still reaching in", at(11.8f, 0, 10, 1), false},
      {"right, beyond the sprites' reach", at(12.0f, 0, 10, 1), true},
      {"left, beyond the sprites' reach", at(-12.0f, 0, 10, 1), true},
      // Top and bottom: y = 10.0001 + 0.841 + 1.414.
      {"top, sprites still reaching in", at(0, 12.2f, 10, 1), false},
      {"top, beyond the sprites' reach", at(0, 12.4f, 10, 1), true},
      {"bottom, beyond the sprites' reach", at(0, -12.4f, 10, 1), true},
      // Near the eye the cap decides: at depth 0.1 ± 0.05, x = 1.112 w + 0.05 × 1.4955.
      {"right of the eye, capped sprites reaching in", at(0.18f, 0, 0.1f, 0.05f), false},
      {"right of the eye, beyond the capped sprites", at(0.19f, 0, 0.1f, 0.05f), true},
      {"deep but a sprite may still pass", at(0, 0, 14.0f, 0.1f), false},
      {"too far from the focal plane for any sprite", at(0, 0, 14.7f, 0.1f), true},
      {"behind the eye, x not a number", at(nan, 0, -5, 1), false},
      {"behind the eye, infinitely wide", at(0, 0, -5, std::numeric_limits<float>::infinity()),
       false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cloud_draw_adds_nothing(c.instance, unit), c.skipped) << c.name;
}

TEST(CloudDrawAddsNothing, NearTheFocalPlaneTheSpritesAreSmall) {
  // A ball of radius 0.01 at depth 0.5: sprites of at most 0.001 + 0.08 × 0.01 = 0.0018.
  const CloudBall small = {{0.0, 0.0, 0.0}, 0.01, 0.0};
  EXPECT_FALSE(cloud_draw_adds_nothing(at(0.5f + 0.01f + 0.0005f, 0, 0.5f, 1), small));
  EXPECT_TRUE(cloud_draw_adds_nothing(at(0.5f + 0.0142f + 0.0015f, 0, 0.5f, 1), small));
  EXPECT_TRUE(cloud_draw_adds_nothing(at(0, -(0.5f + 0.0142f + 0.0025f), 0.5f, 1), small));
}

TEST(CloudDrawAddsNothing, EveryPointThinnedOutByItsAlpha) {
  // Least alpha 0.05: no point is emitted where l^1.5 < 0.05, i.e. from about 0.0797 away
  // from the focal plane; a ball of radius 0.01 must be wholly beyond that.
  const CloudBall thin = {{0.0, 0.0, 0.0}, 0.01, 0.05};
  EXPECT_FALSE(cloud_draw_adds_nothing(at(0, 0, 0.5f + 0.085f, 1), thin));
  EXPECT_TRUE(cloud_draw_adds_nothing(at(0, 0, 0.5f + 0.095f, 1), thin));
  EXPECT_TRUE(cloud_draw_adds_nothing(at(0, 0, 0.5f - 0.095f, 1), thin));
  // The same place with a point of alpha 0 among them is drawn.
  const CloudBall dense = {{0.0, 0.0, 0.0}, 0.01, 0.0};
  EXPECT_FALSE(cloud_draw_adds_nothing(at(0, 0, 0.5f + 0.095f, 1), dense));
}

}  // namespace
