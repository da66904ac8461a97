// The skip decision without GL: the ball around a cloud, and draws on either side of the
// limits. The GL tests compare real frames; these cover what the driver cannot show. The
// batched decision gives the same answer as the first, one-draw-at-a-time form for every
// draw of the show at a stride and for random draws around every limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "cloud_skip_reference.h"
#include "render/buffers.h"
#include "render/cloud_skip.h"
#include "script/frame_source.h"
#include "script/show_script.h"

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

TEST(CloudSkipDecide, LimitsOfTheClipVolumeAndOfFocus) {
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
  for (const auto& c : cases) EXPECT_EQ(cloud_skip_decide(c.instance, unit), c.skipped) << c.name;
}

TEST(CloudSkipDecide, NearTheFocalPlaneTheSpritesAreSmall) {
  // A ball of radius 0.01 at depth 0.5: sprites of at most 0.001 + 0.08 × 0.01 = 0.0018.
  const CloudBall small = {{0.0, 0.0, 0.0}, 0.01, 0.0};
  EXPECT_FALSE(cloud_skip_decide(at(0.5f + 0.01f + 0.0005f, 0, 0.5f, 1), small));
  EXPECT_TRUE(cloud_skip_decide(at(0.5f + 0.0142f + 0.0015f, 0, 0.5f, 1), small));
  EXPECT_TRUE(cloud_skip_decide(at(0, -(0.5f + 0.0142f + 0.0025f), 0.5f, 1), small));
}

TEST(CloudSkipDecide, EveryPointThinnedOutByItsAlpha) {
  // Least alpha 0.05: no point is emitted where l^1.5 < 0.05, i.e. from about 0.0797 away
  // from the focal plane; a ball of radius 0.01 must be wholly beyond that.
  const CloudBall thin = {{0.0, 0.0, 0.0}, 0.01, 0.05};
  EXPECT_FALSE(cloud_skip_decide(at(0, 0, 0.5f + 0.085f, 1), thin));
  EXPECT_TRUE(cloud_skip_decide(at(0, 0, 0.5f + 0.095f, 1), thin));
  EXPECT_TRUE(cloud_skip_decide(at(0, 0, 0.5f - 0.095f, 1), thin));
  // The same place with a point of alpha 0 among them is drawn.
  const CloudBall dense = {{0.0, 0.0, 0.0}, 0.01, 0.0};
  EXPECT_FALSE(cloud_skip_decide(at(0, 0, 0.5f + 0.095f, 1), dense));
}

// The particle program's sprite test for one point at a distance d from the focal plane,
// in single precision as the geometry stage computes it, with the brightest sine term.
bool sprite_emitted(float d, float alpha) {
  const float s = 0.001f + d * 0.08f;
  const float l = 0.001f / s;
  const float c = std::pow(l, 1.5f);
  const float t = std::min(std::max((alpha - c) / (0.5f * c - c), 0.0f), 1.0f);
  const float b = 0.65f * std::pow(l, 2.0f) * (t * t * (3.0f - 2.0f * t)) / c;
  return alpha <= c && b > 0.02f;
}

TEST(CloudPassableAlpha, NoAlphaAboveTheBoundPassesAndTheBoundIsClose) {
  // From the focal plane to where no sprite is bright enough.
  for (double d : {0.0, 1e-4, 0.003, 0.01, 0.05, 0.2, 1.0, 4.0, 10.0, 13.0}) {
    const double bound = cloud_passable_alpha(d);
    ASSERT_GT(bound, 0.0) << d;
    // Every alpha a little above the bound fails at d and anywhere farther out.
    for (double farther : {d, d + 0.01, d + 1.0}) {
      for (double above : {1.0000001, 1.0001, 1.01, 1.5}) {
        const float alpha = static_cast<float>(bound * above);
        EXPECT_FALSE(sprite_emitted(static_cast<float>(farther), alpha))
            << "d " << farther << " alpha " << alpha << " bound " << bound;
      }
    }
    // And the bound is not loose: 1 % below it a point still lights at d.
    EXPECT_TRUE(sprite_emitted(static_cast<float>(d), static_cast<float>(0.99 * bound)))
        << d << ": " << bound;
  }
  // A point nearer the focal plane than 0 counts as on it; past 13.2 nothing is bright.
  EXPECT_EQ(cloud_passable_alpha(-0.5), cloud_passable_alpha(0.0));
  EXPECT_LT(cloud_passable_alpha(13.5), 0.0);
}

// The stepped bound the draws use is never below the exact one and at most a few per cent
// above it, from the focal plane to where no sprite is bright enough.
TEST(CloudPassableAlpha, TheSteppedBoundIsNeverBelowTheExactOneAndClose) {
  int compared = 0;
  for (double d = 1e-7; d < 13.4; d *= 1.0007) {
    const double exact = cloud_passable_alpha(d);
    const double stepped = cloud_passable_alpha_stepped(d);
    ASSERT_GE(stepped, exact) << d;
    if (exact > 0.0 && d < 13.0) {
      ASSERT_LE(stepped, exact * 1.03) << d;
      ++compared;
    }
  }
  EXPECT_GT(compared, 20000);
  EXPECT_EQ(cloud_passable_alpha_stepped(-1.0), cloud_passable_alpha_stepped(0.0));
  EXPECT_LT(cloud_passable_alpha_stepped(14.0), 0.0);
}

// The points each group of a draw sends: with random groups of points, alphas ascending
// within each, and random draws through the focal plane and beyond, every point a group
// leaves out fails the sprite test at its own depth, and the counts are the points up to
// the group's bound, not everything.
TEST(CloudGroupCounts, NoPointLeftOutCouldEmitASprite) {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  const auto unit = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
  };
  constexpr int GROUPS = 16;
  constexpr int SIZE = CLOUD_POINTS / GROUPS;
  std::vector<Vec3> points(CLOUD_POINTS);
  std::vector<Vec4> colours(CLOUD_POINTS);
  std::vector<float> alphas(CLOUD_POINTS);
  CloudGroup groups[GROUPS];
  for (int g = 0; g < GROUPS; ++g) {
    const double centre[3] = {unit() - 0.5, unit() - 0.5, unit() - 0.5};
    const double spread = 0.01 + 0.2 * unit();
    std::vector<float> group_alphas(SIZE);
    for (float& a : group_alphas) a = static_cast<float>(std::pow(unit(), 3.0));
    std::sort(group_alphas.begin(), group_alphas.end());
    for (int k = 0; k < SIZE; ++k) {
      const int i = g * SIZE + k;
      points[i] = Vec3{static_cast<float>(centre[0] + spread * (unit() - 0.5)),
                       static_cast<float>(centre[1] + spread * (unit() - 0.5)),
                       static_cast<float>(centre[2] + spread * (unit() - 0.5))};
      alphas[i] = group_alphas[k];
      colours[i] = Vec4{1.0f, 1.0f, 1.0f, alphas[i]};
    }
    groups[g] =
        CloudGroup{g * SIZE, SIZE, cloud_ball_of(&points[g * SIZE], &colours[g * SIZE], SIZE)};
  }
  int64_t left_out = 0, sent = 0;
  for (int draw = 0; draw < 400; ++draw) {
    // A scaled rotation about z and a depth from near the eye to past the dark depth.
    const double angle = 6.283185307179586 * unit();
    const double scale = 0.1 + 2.0 * unit();
    const double depth = draw % 4 == 0 ? 0.3 + 0.4 * unit() : 14.0 * unit() * unit();
    const double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    const Mat4 instance = {{static_cast<float>(c), static_cast<float>(-s), 0, 0,
                            static_cast<float>(s), static_cast<float>(c), 0, 0, 0, 0,
                            static_cast<float>(scale), static_cast<float>(depth), 0, 0, 0, 1}};
    int counts[GROUPS];
    cloud_group_counts(instance, groups, GROUPS, alphas.data(), counts);
    for (int g = 0; g < GROUPS; ++g) {
      ASSERT_GE(counts[g], 0);
      ASSERT_LE(counts[g], SIZE);
      for (int k = counts[g]; k < SIZE; ++k) {
        const Vec3& p = points[g * SIZE + k];
        const float z =
            instance.m[8] * p.x + instance.m[9] * p.y + instance.m[10] * p.z + instance.m[11];
        ASSERT_FALSE(sprite_emitted(std::fabs(z - 0.5f), alphas[g * SIZE + k]))
            << "draw " << draw << " group " << g << " point " << k << " of " << counts[g];
      }
      // The points kept are those up to one bound: ascending alphas, so a kept point's
      // alpha is at most the first one left out.
      if (counts[g] > 0 && counts[g] < SIZE) {
        ASSERT_LE(alphas[g * SIZE + counts[g] - 1], alphas[g * SIZE + counts[g]]);
      }
      left_out += SIZE - counts[g];
      sent += counts[g];
    }
  }
  // The draws cover groups trimmed to nothing, to a part and kept whole.
  EXPECT_GT(left_out, 400 * CLOUD_POINTS / 4);
  EXPECT_GT(sent, 400 * CLOUD_POINTS / 20);
}

// Both forms of the decision for a list of draws of one cloud: the number of draws they
// disagree on, and how many the batch skips.
struct Agreement {
  int differing = 0;
  int skipped = 0;
};
Agreement compare_with_reference(const std::vector<Mat4>& instances, const CloudBall& ball) {
  std::vector<char> batch(instances.size());
  bool answers[64];
  for (size_t base = 0; base < instances.size(); base += 64) {
    const int n = static_cast<int>(std::min<size_t>(64, instances.size() - base));
    cloud_skip_decide_group(&instances[base], n, ball, answers);
    for (int i = 0; i < n; ++i) batch[base + i] = answers[i];
  }
  Agreement a;
  for (size_t i = 0; i < instances.size(); ++i) {
    const bool reference = reference_cloud_skip_decide(instances[i], ball);
    a.differing += batch[i] != reference;
    a.differing += cloud_skip_decide(instances[i], ball) != reference;
    a.skipped += batch[i];
  }
  return a;
}

// The clouds of one frame as the show draws them (without GL), compared draw by draw.
Agreement frame_agreement() {
  Agreement total;
  std::vector<Mat4> instances;
  CloudBall ball = {};
  const auto compare = [&] {
    const Agreement a = compare_with_reference(instances, ball);
    total.differing += a.differing;
    total.skipped += a.skipped;
    instances.clear();
  };
  ShowCloudWalk walk;
  show_clouds_begin(g_show_script.frame, walk);
  while (show_clouds_next(walk)) {
    if (walk.rebuilt) {
      compare();  // the previous cloud's draws, if any
      ball = walk.ball;
    } else {
      instances.insert(instances.end(), walk.instances, walk.instances + walk.count);
    }
  }
  compare();
  return total;
}

TEST(CloudSkipDecideGroup, SameAnswersAsTheReferenceForEveryDrawOfTheShowAtAStride) {
  constexpr int STRIDE = 24;  // 0.4 s: 495 frames, about 2.4 million draws
  show_state_fresh();
  int done = 0;
  Agreement total;
  int frames = 0;
  for (int frame = 0; frame <= STEADY_SHOW_FRAMES; frame += STRIDE) {
    frames_advance_steady(done, frame + 1);
    done = frame + 1;
    const Agreement a = frame_agreement();
    EXPECT_EQ(a.differing, 0) << "frame " << frame;
    total.differing += a.differing;
    total.skipped += a.skipped;
    ++frames;
  }
  // Both kinds of answer occur, so the comparison covers the skipped draws too.
  EXPECT_GT(total.skipped, frames * 100);
  EXPECT_LT(total.skipped, frames * 4000);
}

// A small generator of its own, so the cases are the same on every platform.
struct CaseRandom {
  uint64_t state = 0x2545F4914F6CDD1Dull;
  double unit() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
  }
  double between(double low, double high) { return low + (high - low) * unit(); }
};

TEST(CloudSkipDecideGroup, SameAnswersAsTheReferenceAroundEveryLimit) {
  // Random rotations and scales (with the 16:9 stretch in row 1 for half of them) placing
  // balls of random size near each clip plane, the focal plane, the near plane and the dark
  // depth, with and without a least alpha: both answers must agree on every draw.
  CaseRandom random;
  int skipped = 0;
  int differing = 0;
  constexpr int BALLS = 40;
  constexpr int DRAWS_PER_BALL = 2000;
  for (int b = 0; b < BALLS; ++b) {
    CloudBall ball;
    for (double& c : ball.centre) c = random.between(-0.5, 0.5);
    ball.radius = random.between(0.001, 0.8);
    ball.least_alpha = b % 2 == 0 ? 0.0 : random.between(0.0005, 0.2);
    std::vector<Mat4> instances(DRAWS_PER_BALL);
    for (Mat4& instance : instances) {
      // A unit quaternion from four normal-ish values.
      double q[4], length = 0.0;
      for (double& e : q) {
        e = random.between(-1.0, 1.0);
        length += e * e;
      }
      length = std::sqrt(length);
      for (double& e : q) e /= length;
      const double x = q[0], y = q[1], z = q[2], w = q[3];
      const double rotation[3][3] = {
          {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
          {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
          {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
      const double scale = std::exp(random.between(std::log(0.02), std::log(3.0)));
      const double stretch = random.unit() < 0.5 ? 1.7777778 : 1.0;
      // Depth: around the eye, the focal plane, anywhere, or the dark depth.
      const double pick = random.unit();
      const double depth = pick < 0.25   ? random.between(-1.0, 0.5)
                           : pick < 0.5  ? random.between(0.3, 2.5)
                           : pick < 0.85 ? random.between(-2.0, 12.0)
                                         : random.between(13.0, 16.0);
      // Across a side: |x| or |y| around the depth plus the reach of the sprites.
      const double side = random.between(0.6, 1.6) * (std::fabs(depth) + 0.1) +
                          random.between(-1.0, 1.0) * scale * ball.radius;
      const double across = random.between(-1.0, 1.0) * (std::fabs(depth) + 0.1);
      const bool along_x = random.unit() < 0.5;
      const double sign = random.unit() < 0.5 ? -1.0 : 1.0;
      const double offset[3] = {along_x ? sign * side : across, along_x ? across : sign * side,
                                depth};
      for (int row = 0; row < 3; ++row) {
        const double row_scale = row == 1 ? scale * stretch : scale;
        for (int col = 0; col < 3; ++col)
          instance.m[4 * row + col] = static_cast<float>(row_scale * rotation[row][col]);
        instance.m[4 * row + 3] = static_cast<float>(offset[row]);
      }
      instance.m[12] = instance.m[13] = instance.m[14] = 0.5f;
      instance.m[15] = 1.0f;
    }
    const Agreement a = compare_with_reference(instances, ball);
    differing += a.differing;
    skipped += a.skipped;
  }
  EXPECT_EQ(differing, 0);
  // The cases straddle the limits: a good share of each answer.
  EXPECT_GT(skipped, BALLS * DRAWS_PER_BALL / 5);
  EXPECT_LT(skipped, BALLS * DRAWS_PER_BALL * 4 / 5);
}

}  // namespace
