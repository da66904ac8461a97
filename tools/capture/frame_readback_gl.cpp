#include "frame_readback.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "render/gl_entry.h"

namespace {

// Buffer mapping is not in the show's entry table: the show never reads a buffer back.
struct ReadbackEntries {
  PFNGLMAPBUFFERRANGEPROC map_range;
  PFNGLUNMAPBUFFERPROC unmap;
  PFNGLDELETEBUFFERSPROC remove;
};

struct ReadbackState {
  ReadbackEntries entries;
  std::vector<GLuint> buffers;
  int width;
  int height;
};

ReadbackState g_readback;

void readback_reset() { g_readback = ReadbackState{}; }

size_t frame_bytes() {
  return static_cast<size_t>(g_readback.width) * static_cast<size_t>(g_readback.height) * 3;
}

template <typename Entry>
bool look_up(Entry& entry, const char* name, std::string& error) {
  entry = reinterpret_cast<Entry>(window_gl_proc_address(name));
  if (entry == nullptr) error = std::string("the GL driver has no ") + name;
  return entry != nullptr;
}

}  // namespace

bool frame_readback_open(int width, int height, int slots, std::string& error) {
  frame_readback_close();
  ReadbackEntries& e = g_readback.entries;
  if (!look_up(e.map_range, "glMapBufferRange", error) ||
      !look_up(e.unmap, "glUnmapBuffer", error) || !look_up(e.remove, "glDeleteBuffers", error))
    return false;
  g_readback.width = width;
  g_readback.height = height;
  g_readback.buffers.assign(static_cast<size_t>(slots), 0);
  gl.glGenBuffers(slots, g_readback.buffers.data());
  for (GLuint buffer : g_readback.buffers) {
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    gl.glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(frame_bytes()), nullptr,
                    GL_STREAM_READ);
  }
  gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  if (glGetError() != GL_NO_ERROR) {
    error = "cannot make the frame read-back buffers";
    frame_readback_close();
    return false;
  }
  return true;
}

void frame_readback_start(int slot) {
  gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, g_readback.buffers[static_cast<size_t>(slot)]);
  // With a pack buffer bound the last argument is an offset into it.
  glReadPixels(0, 0, g_readback.width, g_readback.height, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  // Unbound again: the show's own reads and the sheet's read into memory.
  gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

bool frame_readback_finish(int slot, RgbImage out, std::string& error) {
  gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, g_readback.buffers[static_cast<size_t>(slot)]);
  const auto* mapped = static_cast<const uint8_t*>(g_readback.entries.map_range(
      GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(frame_bytes()), GL_MAP_READ_BIT));
  bool read = mapped != nullptr;
  if (read) {
    // Copied bottom row last: the flip costs nothing beyond the copy itself.
    const size_t row = static_cast<size_t>(g_readback.width) * 3;
    for (int y = 0; y < g_readback.height; ++y)
      std::memcpy(out.pixels + row * static_cast<size_t>(g_readback.height - 1 - y),
                  mapped + row * static_cast<size_t>(y), row);
    // False when the buffer's contents were lost meanwhile (a display mode change).
    read = g_readback.entries.unmap(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
  }
  gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  if (!read) error = "cannot read a drawn frame back from the GL driver";
  return read;
}

void frame_readback_close() {
  if (!g_readback.buffers.empty() && g_readback.entries.remove != nullptr)
    g_readback.entries.remove(static_cast<GLsizei>(g_readback.buffers.size()),
                              g_readback.buffers.data());
  readback_reset();
}
