#pragma once
// The fractal point cloud: four branches applied over five levels give 1024 leaves.
#include "cloud/branches.h"
#include "math/kernel.h"
#include "render/buffers.h"

constexpr int CLOUD_NODE_CAPACITY = 2048;
constexpr int CLOUD_NODE_COUNT = 1365;  // 1 + 4 + 16 + 64 + 256 + 1024
constexpr int CLOUD_FIRST_LEAF = 341;

// Node n's children are 4n + 1 + b for branch b; the leaves are nodes 341 to 1364.
struct CloudTree {
  Mat4 matrix[CLOUD_NODE_CAPACITY];
  Vec4 colour[CLOUD_NODE_CAPACITY];  // r, g, b, alpha
};
extern CloudTree g_cloud_tree;

// Leaf positions (column 3 of each leaf matrix) as handed to the position buffer.
extern Vec3 g_cloud_positions[CLOUD_POINTS];

// Grows the tree from BranchSet and the branches' colours; draws one alpha per node from
// rng_state.
void cloud_expand(const float (&branch_colours)[BRANCH_COLOUR_COUNT]);
// Copies the leaf positions into g_cloud_positions, the form cloud_upload sends.
void cloud_stage_positions();
// Replaces both point buffers with the leaves in alpha order (g_cloud_upload, filled by
// cloud_order_by_alpha). Leaves the colour buffer bound.
void cloud_upload();

// Back to the start state (all nodes and staged positions zero).
void cloud_reset();
