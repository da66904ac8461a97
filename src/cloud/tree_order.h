#pragma once
// The cloud as the point buffers receive it: the leaves in ascending order of alpha.
// A draw can then send only the leading points whose alpha can still pass the particle
// program's alpha test; the tree itself keeps its own order and values.
#include "math/kernel.h"
#include "render/buffers.h"

struct CloudUploadOrder {
  Vec3 positions[CLOUD_POINTS];
  Vec4 colours[CLOUD_POINTS];  // r, g, b, alpha
  float alphas[CLOUD_POINTS];  // the colours' alphas, ascending
};
extern CloudUploadOrder g_cloud_upload;

// Fills g_cloud_upload from g_cloud_positions and the tree's leaves: ascending alpha,
// equal alphas in leaf order, NaN alphas last. The same leaves always give the same order.
void cloud_order_by_alpha();
