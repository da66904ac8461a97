#include "render/buffers_cull.h"

#include <cmath>

namespace {

// One invisibility condition: coefficient · f + offset > 0 for every point.
struct ClipCondition {
  double coefficient[3];
  double offset;
};

// See the header for where each comes from.
constexpr double kSpriteReachX = 1.112;  // 1 + 0.56 × 0.2
constexpr double kSpriteReachY = 1.2;    // 1 + 0.2
constexpr double kDepthOffset = 0.0001;  // w = f.z + 0.0001
constexpr double kDarkDepth = 14.5;      // beyond 0.5 + 13.19, with room to spare
constexpr ClipCondition kConditions[6] = {
    {{0.0, 0.0, -2.0}, -kDepthOffset},
    {{1.0, 0.0, -kSpriteReachX}, -kSpriteReachX* kDepthOffset},
    {{-1.0, 0.0, -kSpriteReachX}, -kSpriteReachX* kDepthOffset},
    {{0.0, 1.0, -kSpriteReachY}, -kSpriteReachY* kDepthOffset},
    {{0.0, -1.0, -kSpriteReachY}, -kSpriteReachY* kDepthOffset},
    {{0.0, 0.0, 1.0}, -kDarkDepth},
};
// Share of the magnitudes that a condition must clear: about 170 single-precision ulps.
constexpr double kRoundingMargin = 1e-5;

}  // namespace

CloudBall cloud_ball_of(const Vec3* points, int count) {
  CloudBall ball = {{0.0, 0.0, 0.0}, 0.0};
  if (count <= 0) return ball;
  double low[3] = {points[0].x, points[0].y, points[0].z};
  double high[3] = {low[0], low[1], low[2]};
  for (int i = 1; i < count; ++i) {
    const double p[3] = {points[i].x, points[i].y, points[i].z};
    for (int k = 0; k < 3; ++k) {
      low[k] = p[k] < low[k] ? p[k] : low[k];
      high[k] = p[k] > high[k] ? p[k] : high[k];
    }
  }
  for (int k = 0; k < 3; ++k) ball.centre[k] = 0.5 * (low[k] + high[k]);
  double farthest = 0.0;
  for (int i = 0; i < count; ++i) {
    const double d[3] = {points[i].x - ball.centre[0], points[i].y - ball.centre[1],
                         points[i].z - ball.centre[2]};
    const double squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    farthest = squared > farthest ? squared : farthest;
  }
  // Double rounding of the distances is far below this slack.
  ball.radius = std::sqrt(farthest) * (1.0 + 1e-9) + 1e-12;
  return ball;
}

bool cloud_draw_adds_nothing(const Mat4& instance, const CloudBall& ball) {
  const float* m = instance.m;
  // A matrix with an infinity or a NaN in its rows 0 to 2 is drawn, whatever it would show.
  double poisoned = 0.0;
  for (int k = 0; k < 12; ++k) poisoned += 0.0 * m[k];
  if (poisoned != 0.0) return false;
  // The ball's centre through rows 0 to 2.
  double centre[3];
  for (int row = 0; row < 3; ++row) {
    const float* r = &m[4 * row];
    centre[row] = r[0] * ball.centre[0] + r[1] * ball.centre[1] + r[2] * ball.centre[2] + r[3];
  }
  // A condition that fails at the centre fails for the whole ball. Most draws fail all of
  // them, which these few branch-free lines find out.
  double values[6];
  double largest = 0.0;
  for (int i = 0; i < 6; ++i) {
    const ClipCondition& c = kConditions[i];
    values[i] = c.offset + c.coefficient[0] * centre[0] + c.coefficient[1] * centre[1] +
                c.coefficient[2] * centre[2];
    largest = values[i] > largest ? values[i] : largest;
  }
  if (!(largest > 0.0)) return false;
  for (int i = 0; i < 6; ++i) {
    const ClipCondition& c = kConditions[i];
    const double value = values[i];
    if (!(value > 0.0)) continue;
    double gradient[3] = {0.0, 0.0, 0.0};
    double scale = std::fabs(c.offset) + 1.0;
    for (int row = 0; row < 3; ++row) {
      const double a = c.coefficient[row];
      if (a == 0.0) continue;
      const float* r = &m[4 * row];
      for (int k = 0; k < 3; ++k) gradient[k] += a * r[k];
      // The row's magnitude over the ball, for the rounding margin.
      scale += std::fabs(a) *
               (std::fabs(r[0]) * (std::fabs(ball.centre[0]) + ball.radius) +
                std::fabs(r[1]) * (std::fabs(ball.centre[1]) + ball.radius) +
                std::fabs(r[2]) * (std::fabs(ball.centre[2]) + ball.radius) + std::fabs(r[3]));
    }
    const double reach =
        ball.radius * std::sqrt(gradient[0] * gradient[0] + gradient[1] * gradient[1] +
                                gradient[2] * gradient[2]);
    if (value - reach > kRoundingMargin * scale) return true;
  }
  return false;
}
