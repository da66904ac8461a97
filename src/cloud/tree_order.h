#pragma once
// The cloud as the point buffers receive it: the leaves in groups of nearby points, each
// group in ascending order of alpha with a ball of its own. A draw can then send, of each
// group, only the leading points whose alpha can still pass the particle program's alpha
// test where that group lies; the tree itself keeps its own order and values.
#include "math/kernel.h"
#include "render/buffers.h"
#include "render/cloud_skip.h"

struct CloudUploadOrder {
  Vec3 positions[CLOUD_POINTS];
  Vec4 colours[CLOUD_POINTS];  // r, g, b, alpha
  float alphas[CLOUD_POINTS];  // the colours' alphas, ascending within each group
  int group_count;
  CloudGroup groups[CLOUD_GROUPS_MOST];  // in buffer order, together every point
};
extern CloudUploadOrder g_cloud_upload;

// How many groups the upload makes: 1, 4, 16 or 64. Leaf i goes to group i mod the count,
// that is by the last one, two or three branches applied, which shrink the whole shape to
// a copy of a quarter, a sixteenth or a sixty-fourth of its size.
extern int g_cloud_upload_groups;
constexpr int CLOUD_UPLOAD_GROUPS_DEFAULT = 1;

// Fills g_cloud_upload from g_cloud_positions and the tree's leaves: group by group,
// ascending alpha within a group, equal alphas in leaf order, NaN alphas last. The same
// leaves always give the same order.
void cloud_order_by_alpha();
