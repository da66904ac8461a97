#pragma once
// Which cloud draws cannot add anything to the picture. Pure arithmetic, no GL: the
// particle program's own limits, taken conservatively, decide it.
//
// For a point p drawn with an InstanceMatrix (rows 0 to 2: A and t) the vertex stage
// gives f = A·p + t and the clip position P = (f.x, f.y, f.z, f.z + 0.0001). The
// geometry stage emits, if anything, a quad with the corners P ± (0.56 s, s, 0, 0),
// where 0 <= s <= 0.2·P.w whenever P.w >= 0, and nothing at all when the point lies so
// far from the focal plane that its brightness cannot pass 0.02. A quad whose corners
// all lie beyond one clip plane produces no fragment. So a point's sprite is invisible
// when any of these holds:
//   2 f.z + 0.0001 < 0                       all corners behind the near plane (z < −w);
//   ±f.x > 1.112 (f.z + 0.0001)              beyond the right / left plane (0.56 · 0.2 = 0.112),
//                                            or w < 0 and behind the near plane anyway;
//   ±f.y > 1.2 (f.z + 0.0001)                beyond the top / bottom plane, likewise;
//   f.z > 14.5                               the largest brightness a point keeps is
//                                            0.65 · sqrt(0.001 / (0.001 + 0.08 |f.z − 0.5|)),
//                                            below 0.02 from |f.z − 0.5| = 13.19 on.
// The 16:9 stretch is part of A (the camera's row 1), so the y test is in the stretched
// units the rasteriser sees. A cloud adds nothing when one of these conditions holds for
// every point of a ball that contains all its points; each condition is linear in f, so
// its least value over the ball is its value at the centre less the radius times the
// length of the condition's gradient in cloud space. The test asks for that least value
// to clear a margin of 1e-5 of the magnitudes involved, far more than the single
// precision rounding of the vertex and geometry stages can move a sprite.
#include "math/kernel.h"

// A ball that holds every point of a cloud, in the cloud's own coordinates.
struct CloudBall {
  double centre[3];
  double radius;
};

// The ball around the middle of the points' bounding box that reaches the farthest point.
CloudBall cloud_ball_of(const Vec3* points, int count);

// True when drawing the cloud in the ball with this InstanceMatrix can light no pixel.
bool cloud_draw_adds_nothing(const Mat4& instance, const CloudBall& ball);
