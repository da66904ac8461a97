#pragma once
// Drawing the point cloud now in the point buffers, once per instance matrix, with the
// draws that cannot light a pixel skipped (render/cloud_skip.h decides which).
#include <cstdint>

#include "math/kernel.h"
#include "render/cloud_skip.h"

// Draws the current point cloud once with the given instance matrix (MainParticle must be current).
void cloud_draw(const Mat4& instance);

// The skip's switch and counters. On in the show; tests turn it off to compare frames
// drawn with and without it.
struct CloudSkip {
  bool enabled;
  uint64_t drawn;    // draws that reached cloud_draw since the last reset
  uint64_t skipped;  // draws left out
};
extern CloudSkip g_cloud_skip;
// Skipping on, counters zero.
void cloud_skip_reset();
// cloud_draw, unless cloud_skip_decide skips the cloud in the ball with this instance matrix.
void cloud_draw_or_skip(const Mat4& instance, const CloudBall& ball);
// The same for count draws in order, decided together first (cloud_skip_decide_group).
void cloud_draws_or_skip(const Mat4* instances, int count, const CloudBall& ball);
