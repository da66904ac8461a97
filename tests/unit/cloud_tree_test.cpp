#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cloud/branches.h"
#include "cloud/tree.h"
#include "cloud/tree_order.h"
#include "math/random.h"
#include "script/branch_colours.h"

namespace {

class CloudTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    random_reset();
    seed_table_fill();
    branch_reset();
    cloud_reset();
    branch_colours_reset();
  }
  void TearDown() override { branch_colours_reset(); }
};

int leaf_index(const int (&path)[5]) {
  return CLOUD_FIRST_LEAF + path[0] * 256 + path[1] * 64 + path[2] * 16 + path[3] * 4 + path[4];
}

// Moves the origin through the branches taken from the root down, as points, not matrices.
Vec3 leaf_point(const int (&path)[5]) {
  Vec3 p{0, 0, 0};
  for (int depth = 0; depth < 5; ++depth) {
    const float* m = BranchSet[path[depth]].m;
    p = Vec3{m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
             m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
             m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
  }
  return p;
}

TEST_F(CloudTreeTest, LeavesAtTimeZeroWithDefaultColours) {
  branch_update(0.0f);
  cloud_expand(BranchColours);
  cloud_stage_positions();
  struct Case {
    int node;
    Vec3 position;
    Vec4 colour;
  };
  const Case cases[] = {
      {341, {-0.224f, 0.126f, -0.246f}, {0.412f, 0.376f, 0.095f, 0.286f}},
      {1364, {-0.544f, -0.620f, -0.451f}, {0.240f, 0.095f, 0.095f, 0.845f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    const Vec3& p = g_cloud_positions[c.node - CLOUD_FIRST_LEAF];
    EXPECT_NEAR(p.x, c.position.x, 6e-4f);
    EXPECT_NEAR(p.y, c.position.y, 6e-4f);
    EXPECT_NEAR(p.z, c.position.z, 6e-4f);
    const Vec4& colour = g_cloud_tree.colour[c.node];
    EXPECT_NEAR(colour.x, c.colour.x, 6e-4f);
    EXPECT_NEAR(colour.y, c.colour.y, 6e-4f);
    EXPECT_NEAR(colour.z, c.colour.z, 6e-4f);
    EXPECT_NEAR(colour.w, c.colour.w, 6e-4f);
  }
}

TEST_F(CloudTreeTest, LeafIsItsBranchesAppliedFromTheRootDown) {
  // Mixed paths: with the operands of the product swapped these land elsewhere.
  const int paths[][5] = {{1, 2, 3, 0, 2}, {3, 0, 0, 1, 2}, {2, 2, 1, 3, 0}, {0, 3, 1, 2, 1}};
  const float times[] = {0.0f, 4.4f, 37.9f};
  for (float t : times) {
    branch_update(t);
    cloud_expand(BranchColours);
    cloud_stage_positions();
    for (const auto& path : paths) {
      const Vec3 expected = leaf_point(path);
      const Vec3& p = g_cloud_positions[leaf_index(path) - CLOUD_FIRST_LEAF];
      EXPECT_NEAR(p.x, expected.x, 1e-5f) << t;
      EXPECT_NEAR(p.y, expected.y, 1e-5f) << t;
      EXPECT_NEAR(p.z, expected.z, 1e-5f) << t;
    }
  }
}

TEST_F(CloudTreeTest, ColourWeightsTheLastBranchMost) {
  struct Case {
    const char* name;
    float value;
    float expected;
  };
  const float white_weight = 0.625f * 0.625f * 0.625f * 0.625f * 0.625f;
  const Case cases[] = {{"all zero", 0.0f, white_weight}, {"all one", 1.0f, 1.0f}};
  branch_update(2.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (float& v : BranchColours) v = c.value;
    cloud_expand(BranchColours);
    for (int n = CLOUD_FIRST_LEAF; n < CLOUD_NODE_COUNT; ++n) {
      EXPECT_NEAR(g_cloud_tree.colour[n].x, c.expected, 1e-6f);
      EXPECT_NEAR(g_cloud_tree.colour[n].y, c.expected, 1e-6f);
      EXPECT_NEAR(g_cloud_tree.colour[n].z, c.expected, 1e-6f);
    }
  }
  // Only branch 1 red: a leaf's red is 0.375·0.625^(5−i) summed over the depths i where it took
  // branch 1.
  for (float& v : BranchColours) v = 0.0f;
  BranchColours[3] = 1.0f;
  cloud_expand(BranchColours);
  const int path[5] = {1, 0, 0, 0, 1};  // depths 1 and 5
  const float expected = white_weight + 0.375f * (0.625f * 0.625f * 0.625f * 0.625f + 1.0f);
  EXPECT_NEAR(g_cloud_tree.colour[leaf_index(path)].x, expected, 1e-6f);
  EXPECT_NEAR(g_cloud_tree.colour[leaf_index(path)].y, white_weight, 1e-6f);
}

TEST_F(CloudTreeTest, AlphasAreTheDrawsAfterTheBranchUpdate) {
  branch_update(0.0f);
  const uint32_t after_branches = rng_state;
  cloud_expand(BranchColours);
  uint32_t s = after_branches;
  for (int n = 1; n < CLOUD_NODE_COUNT; ++n) {
    s = rng_next(s);
    ASSERT_EQ(g_cloud_tree.colour[n].w, rng_unit(s)) << "node " << n;
  }
  EXPECT_EQ(rng_state, s);
}

TEST_F(CloudTreeTest, LevelOneNodesCoincideAndLeavesComeInFours) {
  branch_update(21.3f);
  cloud_expand(BranchColours);
  cloud_stage_positions();
  for (int n = 1; n <= 4; ++n) {
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(g_cloud_tree.matrix[n].m[4 * r + 3], BranchSet[0].m[4 * r + 3]) << n;
  }
  for (int i = 0; i < 256; ++i) {
    for (int copy = 1; copy < 4; ++copy) {
      const Vec3& a = g_cloud_positions[i];
      const Vec3& b = g_cloud_positions[i + 256 * copy];
      ASSERT_EQ(a.x, b.x) << i;
      ASSERT_EQ(a.y, b.y) << i;
      ASSERT_EQ(a.z, b.z) << i;
    }
  }
  // Staged point i is column 3 of leaf 341 + i.
  const Mat4& last = g_cloud_tree.matrix[CLOUD_NODE_COUNT - 1];
  EXPECT_EQ(g_cloud_positions[1023].x, last.m[3]);
  EXPECT_EQ(g_cloud_positions[1023].y, last.m[7]);
  EXPECT_EQ(g_cloud_positions[1023].z, last.m[11]);
}

TEST_F(CloudTreeTest, SecondExpansionKeepsShapeButDrawsNewAlphas) {
  branch_update(5.5f);
  cloud_expand(BranchColours);
  static CloudTree first;
  first = g_cloud_tree;
  cloud_expand(BranchColours);
  int same_alpha = 0;
  for (int n = 1; n < CLOUD_NODE_COUNT; ++n) {
    for (int e = 0; e < 16; ++e) ASSERT_EQ(first.matrix[n].m[e], g_cloud_tree.matrix[n].m[e]);
    ASSERT_EQ(first.colour[n].x, g_cloud_tree.colour[n].x);
    ASSERT_EQ(first.colour[n].z, g_cloud_tree.colour[n].z);
    if (first.colour[n].w == g_cloud_tree.colour[n].w) ++same_alpha;
  }
  EXPECT_LT(same_alpha, 10);
}

// The upload order for each group count: the same leaves, group by group (leaf i in group
// i mod the count), ascending alpha within a group, ties in leaf order and NaN last, each
// group with a ball that holds its points and its least alpha; the tree and the staged
// positions keep the leaf order.
TEST_F(CloudTreeTest, UploadOrderSortsTheLeavesByAlphaWithinGroups) {
  branch_update(0.0f);
  cloud_expand(BranchColours);
  Vec4* leaves = &g_cloud_tree.colour[CLOUD_FIRST_LEAF];
  // Ties and a NaN among the random alphas, in the same group for every count.
  leaves[896 + 7].w = leaves[7].w;
  leaves[64 + 7].w = leaves[7].w;
  leaves[512].w = std::nanf("");
  cloud_stage_positions();
  const Vec3 first_staged = g_cloud_positions[0];
  for (int groups : {1, 4, 16, 64}) {
    g_cloud_upload_groups = groups;
    cloud_order_by_alpha();
    EXPECT_EQ(g_cloud_positions[0].x, first_staged.x);
    ASSERT_EQ(g_cloud_upload.group_count, groups);
    const int size = CLOUD_POINTS / groups;

    bool used[CLOUD_POINTS] = {};
    int previous_leaf = -1;
    for (int k = 0; k < CLOUD_POINTS; ++k) {
      const int group = k / size;
      const Vec4& c = g_cloud_upload.colours[k];
      const Vec3& p = g_cloud_upload.positions[k];
      // The leaf this point came from: the first unused one with the same colour bytes.
      int leaf = -1;
      for (int i = 0; i < CLOUD_POINTS && leaf < 0; ++i)
        if (!used[i] && std::memcmp(&leaves[i], &c, sizeof c) == 0) leaf = i;
      ASSERT_GE(leaf, 0) << groups << " groups: point " << k << " is no leaf";
      used[leaf] = true;
      EXPECT_EQ(leaf % groups, group) << groups << " groups: point " << k;
      EXPECT_EQ(std::memcmp(&g_cloud_positions[leaf], &p, sizeof p), 0) << k;
      EXPECT_EQ(std::memcmp(&g_cloud_upload.alphas[k], &c.w, sizeof c.w), 0) << k;
      if (k % size != 0 && !std::isnan(c.w)) {
        const float before = g_cloud_upload.alphas[k - 1];
        EXPECT_LE(before, c.w) << groups << " groups: point " << k;
        if (before == c.w) {
          EXPECT_LT(previous_leaf, leaf) << k;
        }
      }
      previous_leaf = leaf;
      // The group's ball holds the point and no alpha is below its least.
      const CloudGroup& g = g_cloud_upload.groups[group];
      EXPECT_EQ(g.first, group * size);
      EXPECT_EQ(g.size, size);
      const double d[3] = {p.x - g.ball.centre[0], p.y - g.ball.centre[1], p.z - g.ball.centre[2]};
      EXPECT_LE(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), g.ball.radius) << k;
      if (!std::isnan(c.w)) {
        EXPECT_LE(g.ball.least_alpha, c.w) << k;
      }
    }
    // The NaN is the last of its group.
    EXPECT_TRUE(std::isnan(g_cloud_upload.alphas[size - 1])) << groups;
    // Smaller groups are smaller copies of the shape: the balls shrink.
    double widest = 0.0;
    for (int g = 0; g < groups; ++g)
      widest = std::max(widest, g_cloud_upload.groups[g].ball.radius);
    if (groups > 1) {
      EXPECT_LT(widest, 0.8 * cloud_ball_of(g_cloud_positions, leaves, CLOUD_POINTS).radius)
          << groups;
    }
  }
  g_cloud_upload_groups = CLOUD_UPLOAD_GROUPS_DEFAULT;
}

}  // namespace
