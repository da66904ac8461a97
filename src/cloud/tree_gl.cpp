// The GL side of the cloud: the upload of the expanded tree into the point buffers.
#include "cloud/tree.h"
#include "render/buffers.h"
#include "render/gl_entry.h"

// The point buffers hold exactly 12288 and 16384 bytes; the staging must match them.
static_assert(sizeof(Vec3) * CLOUD_POINTS == 12288, "position staging size");
static_assert(sizeof(Vec4) * CLOUD_POINTS == 16384, "colour block size");

void cloud_upload() {
  gl.glBindBuffer(GL_ARRAY_BUFFER, g_buffers.position);
  gl.glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(g_cloud_positions), g_cloud_positions);
  // The leaves' colours are contiguous in the tree, so they go up straight from there.
  gl.glBindBuffer(GL_ARRAY_BUFFER, g_buffers.colour);
  gl.glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(Vec4) * CLOUD_POINTS,
                     &g_cloud_tree.colour[CLOUD_FIRST_LEAF]);
}
