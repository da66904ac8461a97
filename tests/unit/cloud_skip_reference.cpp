// The first form of the skip decision, unchanged but for its name (see the header).
#include "cloud_skip_reference.h"

#include <cmath>

namespace {

// One invisibility condition, linear in f: coefficient · f + offset > 0 for every point.
struct ClipCondition {
  double coefficient[3];
  double offset;
};

// See render/cloud_skip.h for where each comes from.
constexpr double DEPTH_OFFSET = 0.0001;     // w = f.z + 0.0001
constexpr double CAP_REACH_X = 0.56 * 0.2;  // corners' reach in x at the size cap, per w
constexpr double CAP_REACH_Y = 0.2;         // in y
constexpr double FOCAL_DEPTH = 0.5;         // s0 = 0.001 + 0.08 |f.z − 0.5|
constexpr double DARK_DEPTH = 14.5;         // beyond 0.5 + 13.19, with room to spare
constexpr double ROUNDING_MARGIN = 1e-5;    // share of the magnitudes: ~170 float ulps
constexpr double POW_MARGIN = 1e-3;         // for the alpha test
constexpr int CONDITION_COUNT = 10;

// Half-height before the cap at a distance d from the focal plane.
double raw_half_height(double d) { return 0.001 + 0.08 * d; }

// The largest magnitude of the terms of one row over the ball, for the rounding margin.
double row_magnitude(const float* r, const CloudBall& ball) {
  return std::fabs(r[0]) * (std::fabs(ball.centre[0]) + ball.radius) +
         std::fabs(r[1]) * (std::fabs(ball.centre[1]) + ball.radius) +
         std::fabs(r[2]) * (std::fabs(ball.centre[2]) + ball.radius) + std::fabs(r[3]);
}

}  // namespace

bool reference_cloud_skip_decide(const Mat4& instance, const CloudBall& ball) {
  const float* m = instance.m;
  // A matrix with an infinity or a NaN in its rows 0 to 2 is drawn, whatever it would show.
  double poisoned = 0.0;
  for (int k = 0; k < 12; ++k) poisoned += 0.0 * m[k];
  if (poisoned != 0.0) return false;

  // The ball's centre through rows 0 to 2, and the depth range over the ball.
  double centre[3];
  for (int row = 0; row < 3; ++row) {
    const float* r = &m[4 * row];
    centre[row] = r[0] * ball.centre[0] + r[1] * ball.centre[1] + r[2] * ball.centre[2] + r[3];
  }
  const double depth_magnitude = row_magnitude(&m[8], ball);
  const double depth_reach =
      ball.radius * std::sqrt(static_cast<double>(m[8]) * m[8] + static_cast<double>(m[9]) * m[9] +
                              static_cast<double>(m[10]) * m[10]) +
      ROUNDING_MARGIN * (depth_magnitude + 1.0);
  const double focus_distance = std::fabs(centre[2] - FOCAL_DEPTH);
  const double nearest_focus = focus_distance - depth_reach;  // may be negative
  const double largest_s0 = raw_half_height(focus_distance + depth_reach);

  // Every point thinned out: its alpha above l^1.5 for the largest l over the ball, that
  // is alpha² > l³ (both sides positive), with the margin for the driver's pow.
  if (nearest_focus > 0.0 && ball.least_alpha > 0.0) {
    const double l = 0.001 / raw_half_height(nearest_focus);
    const double alpha = ball.least_alpha * (1.0 - POW_MARGIN);
    const double power = (1.0 + POW_MARGIN) * (1.0 + POW_MARGIN);
    if (alpha * alpha > l * l * l * power) return true;
  }

  // A condition that fails at the centre fails for the whole ball. Most draws fail all of
  // them, which these few branch-free lines find out before anything else is set up.
  const double w = DEPTH_OFFSET;
  const double x = centre[0], y = centre[1], z = centre[2];
  const double values[CONDITION_COUNT] = {
      -2.0 * z - w,
      x - (1.0 + CAP_REACH_X) * (z + w),
      -x - (1.0 + CAP_REACH_X) * (z + w),
      y - (1.0 + CAP_REACH_Y) * (z + w),
      -y - (1.0 + CAP_REACH_Y) * (z + w),
      x - (z + w) - 0.56 * largest_s0,
      -x - (z + w) - 0.56 * largest_s0,
      y - (z + w) - largest_s0,
      -y - (z + w) - largest_s0,
      z - DARK_DEPTH,
  };
  double largest = 0.0;
  for (double v : values) largest = v > largest ? v : largest;
  if (!(largest > 0.0)) return false;

  // The same conditions as coefficient · f + offset, for their gradients and margins.
  const ClipCondition conditions[CONDITION_COUNT] = {
      {{0.0, 0.0, -2.0}, -w},
      {{1.0, 0.0, -(1.0 + CAP_REACH_X)}, -(1.0 + CAP_REACH_X) * w},
      {{-1.0, 0.0, -(1.0 + CAP_REACH_X)}, -(1.0 + CAP_REACH_X) * w},
      {{0.0, 1.0, -(1.0 + CAP_REACH_Y)}, -(1.0 + CAP_REACH_Y) * w},
      {{0.0, -1.0, -(1.0 + CAP_REACH_Y)}, -(1.0 + CAP_REACH_Y) * w},
      {{1.0, 0.0, -1.0}, -w - 0.56 * largest_s0},
      {{-1.0, 0.0, -1.0}, -w - 0.56 * largest_s0},
      {{0.0, 1.0, -1.0}, -w - largest_s0},
      {{0.0, -1.0, -1.0}, -w - largest_s0},
      {{0.0, 0.0, 1.0}, -DARK_DEPTH},
  };
  for (int i = 0; i < CONDITION_COUNT; ++i) {
    const ClipCondition& c = conditions[i];
    const double value = values[i];
    if (!(value > 0.0)) continue;
    double gradient[3] = {0.0, 0.0, 0.0};
    double scale = std::fabs(c.offset) + 1.0;
    for (int row = 0; row < 3; ++row) {
      const double a = c.coefficient[row];
      if (a == 0.0) continue;
      for (int k = 0; k < 3; ++k) gradient[k] += a * m[4 * row + k];
      scale += std::fabs(a) * row_magnitude(&m[4 * row], ball);
    }
    const double reach =
        ball.radius * std::sqrt(gradient[0] * gradient[0] + gradient[1] * gradient[1] +
                                gradient[2] * gradient[2]);
    if (value - reach > ROUNDING_MARGIN * scale) return true;
  }
  return false;
}
