#include "cloud/tree.h"

#include "cloud/branches.h"
#include "math/random.h"

CloudTree g_cloud_tree;
Vec3 g_cloud_positions[CLOUD_POINTS];

void cloud_expand(const float (&branch_colours)[BRANCH_COLOUR_COUNT]) {
  Mat4& root = g_cloud_tree.matrix[0];
  for (int i = 0; i < 16; ++i) root.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  g_cloud_tree.colour[0].x = 1.0f;
  g_cloud_tree.colour[0].y = 1.0f;
  g_cloud_tree.colour[0].z = 1.0f;

  // Walking the node numbers upwards visits the levels in order, the parents of a level in
  // order and each parent's four branches in order, so alpha n is the n-th draw.
  for (int n = 1; n < CLOUD_NODE_COUNT; ++n) {
    const int parent = (n - 1) / 4;
    const int branch = (n - 1) % 4;
    // The branch is the left factor: a child's point is its branch applied to its parent's.
    mat4_mul(g_cloud_tree.matrix[n], BranchSet[branch], g_cloud_tree.matrix[parent]);

    const Vec4& from = g_cloud_tree.colour[parent];
    const float* tint = &branch_colours[3 * branch];
    Vec4& colour = g_cloud_tree.colour[n];
    colour.x = 0.375f * tint[0] + 0.625f * from.x;
    colour.y = 0.375f * tint[1] + 0.625f * from.y;
    colour.z = 0.375f * tint[2] + 0.625f * from.z;
    rng_state = rng_next(rng_state);
    colour.w = rng_unit(rng_state);
  }
}

void cloud_stage_positions() {
  for (int i = 0; i < CLOUD_POINTS; ++i) {
    const float* m = g_cloud_tree.matrix[CLOUD_FIRST_LEAF + i].m;
    g_cloud_positions[i] = Vec3{m[3], m[7], m[11]};
  }
}

void cloud_reset() {
  for (int n = 0; n < CLOUD_NODE_CAPACITY; ++n) {
    for (float& e : g_cloud_tree.matrix[n].m) e = 0.0f;
    g_cloud_tree.colour[n] = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
  }
  for (Vec3& p : g_cloud_positions) p = Vec3{0.0f, 0.0f, 0.0f};
}
