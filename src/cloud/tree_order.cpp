#include "cloud/tree_order.h"

#include <algorithm>
#include <cstdint>

#include "cloud/tree.h"

CloudUploadOrder g_cloud_upload;

void cloud_order_by_alpha() {
  const Vec4* leaves = &g_cloud_tree.colour[CLOUD_FIRST_LEAF];
  int16_t order[CLOUD_POINTS];
  for (int i = 0; i < CLOUD_POINTS; ++i) order[i] = static_cast<int16_t>(i);
  // A total order (ties by leaf, NaN after every number), so that every standard library
  // sorts the same way and the Linux and Windows builds upload the same buffers.
  std::sort(order, order + CLOUD_POINTS, [leaves](int16_t i, int16_t j) {
    const float a = leaves[i].w, b = leaves[j].w;
    const bool a_nan = a != a, b_nan = b != b;
    if (a_nan != b_nan) return b_nan;
    if (!a_nan && a != b) return a < b;
    return i < j;
  });
  for (int k = 0; k < CLOUD_POINTS; ++k) {
    g_cloud_upload.positions[k] = g_cloud_positions[order[k]];
    g_cloud_upload.colours[k] = leaves[order[k]];
    g_cloud_upload.alphas[k] = leaves[order[k]].w;
  }
}
