/*
 * Reserves vertex storage for the point cloud and picture quad, with one vertex array recording
 * which buffer feeds each attribute. It needs a current GL context and loaded entry points, and
 * leaves the contents to be filled later.
 */
#include "render/buffers.h"

#include <GL/glu.h>

#include "render/gl_entry.h"
#include "render/shaders.h"

RenderBuffers g_buffers;

void buffers_reset() { g_buffers = RenderBuffers{}; }

bool buffers_init(StartFailure* failure) {
  gl.glGenVertexArrays(1, &g_buffers.vertex_array);
  gl.glBindVertexArray(g_buffers.vertex_array);

  GLuint names[3];
  gl.glGenBuffers(3, names);
  g_buffers.position = names[0];
  g_buffers.colour = names[1];
  g_buffers.texcoord = names[2];

  struct AttributeFeed {
    GLuint location;
    GLuint buffer;
    GLint components;
    GLsizeiptr bytes;
  };
  // Sizes are in bytes: with 4-byte floats, positions take 1024 × 3 × 4 = 12288.
  const AttributeFeed feeds[3] = {
      {0, g_buffers.position, 3, CLOUD_POINTS * 3 * sizeof(float)},
      {1, g_buffers.colour, 4, CLOUD_POINTS * 4 * sizeof(float)},
      {2, g_buffers.texcoord, 2, PICTURE_QUAD_CORNERS * 2 * sizeof(float)},
  };
  for (const AttributeFeed& feed : feeds) {
    gl.glEnableVertexAttribArray(feed.location);
    // Must precede the two calls below: both act on the bound buffer, and the attribute pointer
    // records it in the vertex array.
    gl.glBindBuffer(GL_ARRAY_BUFFER, feed.buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, feed.bytes, nullptr, GL_DYNAMIC_DRAW);
    gl.glVertexAttribPointer(feed.location, feed.components, GL_FLOAT, GL_FALSE, 0, nullptr);
  }

  // The one GL error test of the show: it reports the oldest error raised by any call
  // since the context was made, not only by the calls above.
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    const GLubyte* text = gluErrorString(error);
    if (failure != nullptr)
      *failure =
          StartFailure{"Init error", text != nullptr ? reinterpret_cast<const char*>(text) : ""};
    // The names created above stay in g_buffers.
    return false;
  }
  return true;
}
