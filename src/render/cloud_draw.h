#pragma once
// Drawing the point cloud now in the point buffers, once per instance matrix, with the
// draws that cannot light a pixel skipped and, of the others, only the points sent that
// can (render/cloud_skip.h decides both).
#include <cstdint>

#include "math/kernel.h"
#include "render/cloud_skip.h"

// Draws the current point cloud once with the given instance matrix (MainParticle must be current).
void cloud_draw(const Mat4& instance);

// The skip's switches and counters. On in the show; tests turn them off to compare frames
// drawn with and without them.
struct CloudSkip {
  bool enabled;          // whole draws skipped, and (with prefix) points left out
  bool prefix;           // send only the leading points that can pass
  uint64_t drawn;        // draws issued since the last reset
  uint64_t skipped;      // draws left out (skipped, or no point could pass)
  uint64_t points_sent;  // points the issued draws sent
};
extern CloudSkip g_cloud_skip;
// Skipping on, counters zero.
void cloud_skip_reset();
// cloud_draw, unless cloud_skip_decide skips the cloud in the ball with this instance matrix.
void cloud_draw_or_skip(const Mat4& instance, const CloudBall& ball);
// The same for count draws in order, the skip decided together first
// (cloud_skip_decide_group). Given the groups the point buffers hold (with their alphas in
// buffer order, ascending within each group), each remaining draw sends of each group only
// the points that can pass in it (cloud_group_counts), all its runs in one call; with the
// skip off, every group's whole run, in the same one call. Without groups (null), every
// point in one run.
void cloud_draws_or_skip(const Mat4* instances, int count, const CloudBall& ball,
                         const CloudGroup* groups, int group_count, const float* alphas);
