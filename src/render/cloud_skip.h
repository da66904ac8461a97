#pragma once
// Which cloud draws cannot add anything to the picture. Pure arithmetic, no GL: the
// particle program's own limits, taken conservatively, decide it.
//
// For a point p drawn with an InstanceMatrix (rows 0 to 2: A and t) the vertex stage
// gives f = A·p + t and the clip position P = (f.x, f.y, f.z, w = f.z + 0.0001). The
// geometry stage computes the half-height s0 = 0.001 + 0.08 |f.z − 0.5|, the focus
// l = 0.001 / s0 and s = min(s0, 0.2 w), and emits, only if the point's alpha is at most
// l^1.5 and its brightness, at most 0.65 · sqrt(l), exceeds 0.02, a quad with the
// corners P ± (0.56 s, s, 0, 0). For w >= 0, 0 <= s <= min(s0, 0.2 w). A quad whose
// corners all lie beyond one clip plane produces no fragment. So a point's sprite is
// invisible when any of these holds:
//   2 f.z + 0.0001 < 0                  every corner behind the near plane (z < −w);
//   ±f.x > 1.112 w,  ±f.y > 1.2 w       beyond a side plane by more than the size cap
//                                       (0.56 · 0.2 = 0.112); for w < 0 the near plane
//                                       holds anyway;
//   ±f.x > w + 0.56 S,  ±f.y > w + S    beyond a side plane by more than S, the largest
//                                       s0 over the cloud (small near the focal plane);
//   f.z > 14.5                          0.65 · sqrt(l) < 0.02 from |f.z − 0.5| = 13.19 on;
//   alpha > l^1.5                       every point thinned out: the least alpha of the
//                                       cloud above the largest l^1.5 over the cloud.
// The 16:9 stretch is part of A (the camera's row 1), so the y tests are in the stretched
// units the rasteriser sees. A cloud adds nothing when one of these holds for every point
// of a ball that contains all its points. The linear ones are checked at the ball's
// centre less the radius times the length of their gradient in cloud space; the depth
// range over the ball bounds S and l. Every test must clear a margin of 1e-5 of the
// magnitudes involved (1e-3 for the alpha test, which the driver's pow approximates),
// far more than the single-precision rounding of the two shader stages can move a sprite.
//
// Inside a draw that is not skipped the same depth range bounds each point: a point can
// emit a sprite only if its alpha is at most l^1.5 and 0.65 l² smoothstep(l^1.5,
// 0.5 l^1.5, alpha) / l^1.5 > 0.02. Both allow larger alphas for larger l, so the largest
// l over the ball (the depth nearest the focal plane) gives the largest alpha that can
// pass. With the points uploaded in ascending alpha, a draw sends only those up to it;
// with the points uploaded in groups of nearby points, each with its own smaller ball,
// the bound is taken per group and the draw sends each group's leading points.
#include "math/kernel.h"

// A ball that holds every point of a cloud, in the cloud's own coordinates, and the
// least alpha among the points.
struct CloudBall {
  double centre[3];
  double radius;
  double least_alpha;
};

// The ball around the middle of the points' bounding box that reaches the farthest point;
// colours are the points' colours with alpha in w.
CloudBall cloud_ball_of(const Vec3* points, const Vec4* colours, int count);

// True when drawing the cloud in the ball with this InstanceMatrix can light no pixel.
bool cloud_skip_decide(const Mat4& instance, const CloudBall& ball);
// The same answer for each of count draws of one cloud, in skip[i]. A batch lets
// the draws' independent arithmetic overlap: the quick answers first, without branches,
// then the ten conditions over the ball only for the draws still open.
void cloud_skip_decide_group(const Mat4* instances, int count, const CloudBall& ball, bool* skip);
// The largest alpha whose point can emit a sprite anywhere at least nearest_focus from
// the focal plane (a negative distance counts as 0), with the alpha test's margin; below
// 0 when no point can be bright enough.
double cloud_passable_alpha(double nearest_focus);
// A run of the point buffers (points first to first + size − 1, ascending alpha) with
// a ball that holds its points and their least alpha. A cloud uploaded in groups of
// nearby points lets each group of a draw be bounded by its own, smaller ball.
struct CloudGroup {
  int first;
  int size;
  CloudBall ball;
};
constexpr int CLOUD_GROUPS_MOST = 64;

// How many points of each of the count groups can emit a sprite in a draw with this
// InstanceMatrix: those up to the largest alpha that can pass at the depth nearest the
// focal plane over the group's ball (cloud_passable_alpha, read from a table in steps of
// 1/128 of an octave of 1/l at each step's largest l, so never less and at most about 3 %
// more), given the points' alphas in buffer order. IEEE operations only.
void cloud_group_counts(const Mat4& instance, const CloudGroup* groups, int count,
                        const float* alphas, int* points);
// The same bound the counts use: never below cloud_passable_alpha(nearest_focus).
double cloud_passable_alpha_stepped(double nearest_focus);
