#include "cloud/tree_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cloud/tree.h"

CloudUploadOrder g_cloud_upload;
int g_cloud_upload_groups = CLOUD_UPLOAD_GROUPS_DEFAULT;

void cloud_order_by_alpha() {
  const Vec4* leaves = &g_cloud_tree.colour[CLOUD_FIRST_LEAF];
  const int groups = g_cloud_upload_groups == 1 || g_cloud_upload_groups == 4 ||
                             g_cloud_upload_groups == 16 || g_cloud_upload_groups == 64
                         ? g_cloud_upload_groups
                         : CLOUD_UPLOAD_GROUPS_DEFAULT;
  // One integer key a leaf: its group, its alpha's rank among floats (zeros as one, NaN
  // after every number) and its leaf number, so equal keys cannot occur and every
  // standard library sorts the same way: the Linux and Windows builds upload the same
  // buffers.
  uint64_t keys[CLOUD_POINTS];
  for (int i = 0; i < CLOUD_POINTS; ++i) {
    const float alpha = leaves[i].w;
    uint32_t bits;
    std::memcpy(&bits, &alpha, sizeof bits);
    uint32_t rank = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
    if (alpha == 0.0f) rank = 0x80000000u;
    if (alpha != alpha) rank = 0xffffffffu;
    keys[i] = static_cast<uint64_t>(i % groups) << 42 | static_cast<uint64_t>(rank) << 10 |
              static_cast<uint64_t>(i);
  }
  std::sort(keys, keys + CLOUD_POINTS);
  int order[CLOUD_POINTS];
  for (int k = 0; k < CLOUD_POINTS; ++k) order[k] = static_cast<int>(keys[k] & 0x3ffu);
  for (int k = 0; k < CLOUD_POINTS; ++k) {
    g_cloud_upload.positions[k] = g_cloud_positions[order[k]];
    g_cloud_upload.colours[k] = leaves[order[k]];
    g_cloud_upload.alphas[k] = leaves[order[k]].w;
  }
  const int size = CLOUD_POINTS / groups;
  g_cloud_upload.group_count = groups;
  for (int g = 0; g < groups; ++g) {
    CloudGroup& group = g_cloud_upload.groups[g];
    group.first = g * size;
    group.size = size;
    group.ball = cloud_ball_of(&g_cloud_upload.positions[group.first],
                               &g_cloud_upload.colours[group.first], size);
  }
}
