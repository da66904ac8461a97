#include "render/cloud_skip.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// See the header for where each comes from.
constexpr double DEPTH_OFFSET = 0.0001;     // w = f.z + 0.0001
constexpr double CAP_REACH_X = 0.56 * 0.2;  // corners' reach in x at the size cap, per w
constexpr double CAP_REACH_Y = 0.2;         // in y
constexpr double FOCAL_DEPTH = 0.5;         // s0 = 0.001 + 0.08 |f.z − 0.5|
constexpr double DARK_DEPTH = 14.5;         // beyond 0.5 + 13.19, with room to spare
constexpr double ROUNDING_MARGIN = 1e-5;    // share of the magnitudes: ~170 float ulps
constexpr double POW_MARGIN = 1e-3;         // for the alpha test

// Half-height before the cap at a distance d from the focal plane.
double raw_half_height(double d) { return 0.001 + 0.08 * d; }

// True when a float of rows 0 to 2 is an infinity or a NaN (every exponent bit set).
bool rows_not_finite(const float* m) {
  uint32_t widest = 0;
  for (int k = 0; k < 12; ++k) {
    uint32_t bits;
    std::memcpy(&bits, &m[k], sizeof bits);
    bits &= 0x7f800000u;
    widest = bits > widest ? bits : widest;
  }
  return widest == 0x7f800000u;
}

// What the ball contributes to a row's magnitude: |centre| + radius on each axis.
struct BallReach {
  double centre[3];
  double radius;
  double extent[3];
};

// The largest magnitude of the terms of one row over the ball, for the rounding margin.
double row_magnitude(const float* r, const BallReach& ball) {
  return std::fabs(r[0]) * ball.extent[0] + std::fabs(r[1]) * ball.extent[1] +
         std::fabs(r[2]) * ball.extent[2] + std::fabs(r[3]);
}

// Every point thinned out: its alpha above l^1.5 for the largest l over the ball, that is
// alpha² > l³ (both sides positive), with the margin for the driver's pow. Larger
// distances from the focal plane only make it hold more easily.
// Branch-free: the quotient is formed even where it is not needed.
bool thinned_out(double nearest_focus, double least_alpha) {
  const double l = 0.001 / raw_half_height(nearest_focus);
  const double alpha = least_alpha * (1.0 - POW_MARGIN);
  const double power = (1.0 + POW_MARGIN) * (1.0 + POW_MARGIN);
  return (nearest_focus > 0.0) & (least_alpha > 0.0) & (alpha * alpha > l * l * l * power);
}

// The smoothstep polynomial's inverse on [0, 1], from below: an x with x² (3 − 2x) <= y
// within 2^-24 of the exact one (the polynomial rises on [0, 1]). Halving the interval
// uses only IEEE operations, so every build finds the same x; the C library's sine would
// not (and the show computes no sine but its own).
double smoothstep_inverse_below(double y) {
  double low = 0.0, high = 1.0;
  for (int i = 0; i < 24; ++i) {
    const double mid = 0.5 * (low + high);
    if (mid * mid * (3.0 - 2.0 * mid) <= y)
      low = mid;
    else
      high = mid;
  }
  return low;
}

// One condition coefficient · f + offset > 0 with the coefficient a on row `side` (0 or
// 1; a may be 0) and b on row 2, checked over the whole ball: its value at the centre
// less the radius times its gradient's length must clear the rounding margin.
bool clears(double value, double offset, double a, const float* side, double side_magnitude,
            double b, const float* depth, double depth_magnitude, const BallReach& ball) {
  if (!(value > 0.0)) return false;
  // The gradient's terms in row order; the sum of squares is the same whatever the sign
  // of a zero term.
  double gradient[3];
  for (int k = 0; k < 3; ++k) gradient[k] = a * side[k] + b * depth[k];
  double scale = std::fabs(offset) + 1.0;
  if (a != 0.0) scale += std::fabs(a) * side_magnitude;
  scale += std::fabs(b) * depth_magnitude;
  const double reach =
      ball.radius *
      std::sqrt(gradient[0] * gradient[0] + gradient[1] * gradient[1] + gradient[2] * gradient[2]);
  return value - reach > ROUNDING_MARGIN * scale;
}

}  // namespace

CloudBall cloud_ball_of(const Vec3* points, const Vec4* colours, int count) {
  CloudBall ball = {{0.0, 0.0, 0.0}, 0.0, 0.0};
  if (count <= 0) return ball;
  double low[3] = {points[0].x, points[0].y, points[0].z};
  double high[3] = {low[0], low[1], low[2]};
  double least_alpha = colours[0].w;
  for (int i = 1; i < count; ++i) {
    const double p[3] = {points[i].x, points[i].y, points[i].z};
    for (int k = 0; k < 3; ++k) {
      low[k] = p[k] < low[k] ? p[k] : low[k];
      high[k] = p[k] > high[k] ? p[k] : high[k];
    }
    least_alpha = colours[i].w < least_alpha ? colours[i].w : least_alpha;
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
  // A NaN alpha makes the least one NaN, which never passes the alpha test.
  ball.least_alpha = least_alpha;
  return ball;
}

namespace {

// What the first pass keeps of a draw for the conditions of the second.
struct DrawCentre {
  double x, y, z;
  double depth_magnitude;
  double largest_s0;
};

// The centre, the depth range and the quick answers for one draw. Branch-free, so that
// the draws of a batch overlap: returns 0 when the draw is settled as drawn or skipped
// (in *skipped), 1 when the ten conditions must be checked over the ball.
int first_look(const float* m, const BallReach& ball, double least_alpha, DrawCentre& out,
               bool& skipped) {
  const bool finite = !rows_not_finite(m);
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
  const bool thinned = thinned_out(focus_distance - depth_reach, least_alpha);
  const double largest_s0 = raw_half_height(focus_distance + depth_reach);
  const double w = DEPTH_OFFSET;
  const double x = centre[0], y = centre[1], z = centre[2];
  // Any condition above zero at the centre; one that fails there fails for the ball.
  const bool any_at_centre =
      (-2.0 * z - w > 0.0) | (x - (1.0 + CAP_REACH_X) * (z + w) > 0.0) |
      (-x - (1.0 + CAP_REACH_X) * (z + w) > 0.0) | (y - (1.0 + CAP_REACH_Y) * (z + w) > 0.0) |
      (-y - (1.0 + CAP_REACH_Y) * (z + w) > 0.0) | (x - (z + w) - 0.56 * largest_s0 > 0.0) |
      (-x - (z + w) - 0.56 * largest_s0 > 0.0) | (y - (z + w) - largest_s0 > 0.0) |
      (-y - (z + w) - largest_s0 > 0.0) | (z - DARK_DEPTH > 0.0);
  out = DrawCentre{x, y, z, depth_magnitude, largest_s0};
  skipped = finite & thinned;
  return finite & !thinned & any_at_centre;
}

// The ten conditions over the ball, for a draw whose centre passes at least one.
bool conditions_hold(const float* m, const BallReach& ball, const DrawCentre& c) {
  const double w = DEPTH_OFFSET;
  const double x = c.x, y = c.y, z = c.z;
  const float* row_x = &m[0];
  const float* row_y = &m[4];
  const float* row_z = &m[8];
  const double x_magnitude = row_magnitude(row_x, ball);
  const double y_magnitude = row_magnitude(row_y, ball);
  const double depth_magnitude = c.depth_magnitude;
  const double near_cap_x = -(1.0 + CAP_REACH_X) * w;
  const double near_cap_y = -(1.0 + CAP_REACH_Y) * w;
  const double side_x = -w - 0.56 * c.largest_s0;
  const double side_y = -w - c.largest_s0;
  return clears(-2.0 * z - w, -w, 0.0, row_x, x_magnitude, -2.0, row_z, depth_magnitude, ball) ||
         clears(x - (1.0 + CAP_REACH_X) * (z + w), near_cap_x, 1.0, row_x, x_magnitude,
                -(1.0 + CAP_REACH_X), row_z, depth_magnitude, ball) ||
         clears(-x - (1.0 + CAP_REACH_X) * (z + w), near_cap_x, -1.0, row_x, x_magnitude,
                -(1.0 + CAP_REACH_X), row_z, depth_magnitude, ball) ||
         clears(y - (1.0 + CAP_REACH_Y) * (z + w), near_cap_y, 1.0, row_y, y_magnitude,
                -(1.0 + CAP_REACH_Y), row_z, depth_magnitude, ball) ||
         clears(-y - (1.0 + CAP_REACH_Y) * (z + w), near_cap_y, -1.0, row_y, y_magnitude,
                -(1.0 + CAP_REACH_Y), row_z, depth_magnitude, ball) ||
         clears(x - (z + w) - 0.56 * c.largest_s0, side_x, 1.0, row_x, x_magnitude, -1.0, row_z,
                depth_magnitude, ball) ||
         clears(-x - (z + w) - 0.56 * c.largest_s0, side_x, -1.0, row_x, x_magnitude, -1.0, row_z,
                depth_magnitude, ball) ||
         clears(y - (z + w) - c.largest_s0, side_y, 1.0, row_y, y_magnitude, -1.0, row_z,
                depth_magnitude, ball) ||
         clears(-y - (z + w) - c.largest_s0, side_y, -1.0, row_y, y_magnitude, -1.0, row_z,
                depth_magnitude, ball) ||
         clears(z - DARK_DEPTH, -DARK_DEPTH, 0.0, row_x, x_magnitude, 1.0, row_z, depth_magnitude,
                ball);
}

BallReach reach_of(const CloudBall& cloud) {
  BallReach ball;
  for (int k = 0; k < 3; ++k) {
    ball.centre[k] = cloud.centre[k];
    ball.extent[k] = std::fabs(cloud.centre[k]) + cloud.radius;
  }
  ball.radius = cloud.radius;
  return ball;
}

constexpr int BATCH = 64;

}  // namespace

namespace {

// The focus l at a distance from the focal plane (a negative distance counts as 0).
double focus_at(double nearest_focus) {
  return 0.001 / raw_half_height(nearest_focus > 0.0 ? nearest_focus : 0.0);
}

double passable_alpha_at_focus(double l) {
  // The alpha test, alpha <= l^1.5, with the margin for the driver's pow.
  const double c = l * std::sqrt(l);
  const double c_high = c * (1.0 + POW_MARGIN) / (1.0 - POW_MARGIN);
  // The brightness cut: at most 0.65 l² smoothstep(c, c/2, alpha) / c must exceed 0.02,
  // so the smoothstep must exceed t = 0.02 / (0.65 sqrt(l)); its argument is
  // 2 − 2 alpha / c, so alpha < c (1 − x/2) where x is the argument at which it reaches t.
  const double t = 0.02 / (0.65 * std::sqrt(l)) * (1.0 - POW_MARGIN);
  if (!(t < 1.0)) return -1.0;
  // Keep x short of the inverse by more than the float arithmetic can move the argument.
  double x = smoothstep_inverse_below(t) - 1e-4;
  x = x > 0.0 ? x : 0.0;
  return c_high * (1.0 - 0.5 * x);
}

// The stepped bound's table, read without a division: h = s0 / 0.001 = 1 + 80 d, the
// inverse of l, as a float in steps of 2^-7 of its octave, from 1 (on the focal plane)
// up to 2^11 (l = 2^-11, where no sprite is bright enough any more: t > 1.3). Each entry
// is the bound at its step's lower end, the largest l of the step (the bound grows with
// l), raised by far more than the double rounding of l. The float read is taken from h
// shrunk by 2^-20, so it never lies above h, and a step's lower end is a float.
constexpr int STEP_SHIFT = 16;               // 7 mantissa bits kept
constexpr uint32_t ONE_BITS = 0x3f800000u;   // 1
constexpr uint32_t DARK_BITS = 0x45000000u;  // 2^11
constexpr int FOCUS_STEPS = (DARK_BITS - ONE_BITS) >> STEP_SHIFT;

struct SteppedBound {
  double at_step[FOCUS_STEPS];
  SteppedBound() {
    for (int k = FOCUS_STEPS - 1; k >= 0; --k) {
      const uint32_t lower_bits = ONE_BITS + (static_cast<uint32_t>(k) << STEP_SHIFT);
      float lower;
      std::memcpy(&lower, &lower_bits, sizeof lower);
      const double bound = passable_alpha_at_focus(1.0 / lower) * (1.0 + 1e-9);
      // Falling with h even where rounding in the inverse could rise.
      const double farther = k + 1 < FOCUS_STEPS ? at_step[k + 1] : -1.0;
      at_step[k] = bound > farther ? bound : farther;
    }
  }
};

const SteppedBound& stepped_bound() {
  static const SteppedBound table;
  return table;
}

double stepped_alpha_at_distance(const SteppedBound& table, double nearest_focus) {
  const double d = nearest_focus > 0.0 ? nearest_focus : 0.0;
  const float h = static_cast<float>((1.0 + 80.0 * d) * (1.0 - 0x1p-20));
  uint32_t bits;
  std::memcpy(&bits, &h, sizeof bits);
  if (!(h < 2048.0f)) return -1.0;
  const uint32_t step = bits > ONE_BITS ? (bits - ONE_BITS) >> STEP_SHIFT : 0u;
  return table.at_step[step];
}

}  // namespace

double cloud_passable_alpha(double nearest_focus) {
  return passable_alpha_at_focus(focus_at(nearest_focus));
}

double cloud_passable_alpha_stepped(double nearest_focus) {
  return stepped_alpha_at_distance(stepped_bound(), nearest_focus);
}

void cloud_group_counts(const Mat4& instance, const CloudGroup* groups, int count,
                        const float* alphas, int* points) {
  const SteppedBound& table = stepped_bound();
  const float* depth = &instance.m[8];
  const double gradient = std::sqrt(static_cast<double>(depth[0]) * depth[0] +
                                    static_cast<double>(depth[1]) * depth[1] +
                                    static_cast<double>(depth[2]) * depth[2]);
  // The bounds first, then the counts: the groups' arithmetic overlaps.
  double bounds[CLOUD_GROUPS_MOST];
  for (int g = 0; g < count; ++g) {
    const CloudBall& ball = groups[g].ball;
    // The depth range over the group's ball, as the draw's skip takes it over the cloud's.
    const double z = depth[0] * ball.centre[0] + depth[1] * ball.centre[1] +
                     depth[2] * ball.centre[2] + depth[3];
    const double magnitude = std::fabs(depth[0]) * (std::fabs(ball.centre[0]) + ball.radius) +
                             std::fabs(depth[1]) * (std::fabs(ball.centre[1]) + ball.radius) +
                             std::fabs(depth[2]) * (std::fabs(ball.centre[2]) + ball.radius) +
                             std::fabs(depth[3]);
    const double reach = ball.radius * gradient + ROUNDING_MARGIN * (magnitude + 1.0);
    bounds[g] = stepped_alpha_at_distance(table, std::fabs(z - FOCAL_DEPTH) - reach);
  }
  for (int g = 0; g < count; ++g) {
    const double bound = bounds[g];
    // How many of the group's ascending alphas are at most the bound: halving without
    // branches (the answers of neighbouring groups do not predict each other).
    const float* first = alphas + groups[g].first;
    const float* at = first;
    int left = groups[g].size;
    while (left > 1) {
      const int half = left / 2;
      at = at[half - 1] <= bound ? at + half : at;
      left -= half;
    }
    points[g] = static_cast<int>(at - first) + (left == 1 && *at <= bound ? 1 : 0);
  }
}

void cloud_skip_decide_group(const Mat4* instances, int count, const CloudBall& cloud, bool* skip) {
  const BallReach ball = reach_of(cloud);
  DrawCentre centres[BATCH];
  int open[BATCH];
  for (int base = 0; base < count; base += BATCH) {
    const int n = count - base < BATCH ? count - base : BATCH;
    int open_count = 0;
    for (int i = 0; i < n; ++i) {
      bool skipped;
      const int undecided =
          first_look(instances[base + i].m, ball, cloud.least_alpha, centres[i], skipped);
      skip[base + i] = skipped;
      open[open_count] = i;
      open_count += undecided;
    }
    for (int k = 0; k < open_count; ++k) {
      const int i = open[k];
      skip[base + i] = conditions_hold(instances[base + i].m, ball, centres[i]);
    }
  }
}

bool cloud_skip_decide(const Mat4& instance, const CloudBall& ball) {
  bool skip;
  cloud_skip_decide_group(&instance, 1, ball, &skip);
  return skip;
}
