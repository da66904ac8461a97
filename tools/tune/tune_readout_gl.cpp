// The readout drawn: its picture (tune_readout_raster) is uploaded into a texture and
// copied over the frame's top-left corner with a framebuffer blit. Nothing of the show's
// GL state is left changed.
#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/platform.h"
#include "tune_readout.h"

namespace {

struct ReadoutGl {
  GLuint texture;
  GLuint framebuffer;
  PFNGLGENFRAMEBUFFERSPROC gen_framebuffers;
  PFNGLBINDFRAMEBUFFERPROC bind_framebuffer;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebuffer_texture;
  PFNGLBLITFRAMEBUFFERPROC blit_framebuffer;
  // Kept between draws, so the pixel buffer can be reused.
  ReadoutPicture picture;
};

ReadoutGl g_readout{};

template <typename F>
bool fetch(F& entry, const char* name) {
  // Entry points are looked up at run time through the platform, and a null result counts as
  // lacking.
  entry = reinterpret_cast<F>(window_gl_proc_address(name));
  return entry != nullptr;
}

}  // namespace

bool tune_readout_open(std::string& error) {
  ReadoutGl& r = g_readout;
  // All four are fetched before any GL object is made, so a failure leaves nothing to delete.
  if (!fetch(r.gen_framebuffers, "glGenFramebuffers") ||
      !fetch(r.bind_framebuffer, "glBindFramebuffer") ||
      !fetch(r.framebuffer_texture, "glFramebufferTexture2D") ||
      !fetch(r.blit_framebuffer, "glBlitFramebuffer")) {
    error = "the GL context lacks framebuffer objects";
    return false;
  }
  glGenTextures(1, &r.texture);
  r.gen_framebuffers(1, &r.framebuffer);
  return true;
}

void tune_readout_draw(const std::string& text, int width, int height) {
  ReadoutGl& r = g_readout;
  tune_readout_raster(text, width, height, r.picture);
  const int box_w = r.picture.width, box_h = r.picture.height;
  // An empty picture returns before any GL state is touched.
  if (box_w <= 0 || box_h <= 0) return;

  // Read and draw framebuffers are bound separately, so each is saved and put back on its own.
  GLint texture_before = 0, read_before = 0, draw_before = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_before);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_before);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_before);
  glBindTexture(GL_TEXTURE_2D, r.texture);
  // Storage is specified anew each time because the box changes size with the text. Rows of
  // four-byte pixels meet the default unpack alignment at any width.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, box_w, box_h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               r.picture.rgba.data());
  // There is only one level, while the default minifying filter expects mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  r.bind_framebuffer(GL_READ_FRAMEBUFFER, r.framebuffer);
  r.framebuffer_texture(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r.texture, 0);
  // Framebuffer 0 is the window's own.
  r.bind_framebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // GL counts y from the bottom, so the top-left box starts at height - box_h: 96 rows in a
  // 675-pixel window fill 579 to 675. Source and target are equal in size, so nothing is scaled.
  r.blit_framebuffer(0, 0, box_w, box_h, 0, height - box_h, box_w, height, GL_COLOR_BUFFER_BIT,
                     GL_NEAREST);
  r.bind_framebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_before));
  r.bind_framebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_before));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_before));
}
