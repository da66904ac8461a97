// The GL side of the cloud: the upload of the expanded tree into the point buffers.
#include "cloud/tree.h"
#include "cloud/tree_order.h"
#include "render/buffers.h"
#include "render/gl_entry.h"

// The point buffers hold exactly 12288 and 16384 bytes; the staging must match them.
static_assert(sizeof(g_cloud_upload.positions) == 12288, "position staging size");
static_assert(sizeof(g_cloud_upload.colours) == 16384, "colour staging size");

void cloud_upload() {
  gl.glBindBuffer(GL_ARRAY_BUFFER, g_buffers.position);
  gl.glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(g_cloud_upload.positions),
                     g_cloud_upload.positions);
  gl.glBindBuffer(GL_ARRAY_BUFFER, g_buffers.colour);
  gl.glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(g_cloud_upload.colours), g_cloud_upload.colours);
}
