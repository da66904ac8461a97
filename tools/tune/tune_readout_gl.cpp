// The readout drawn: FreeType renders the lines into a small picture on the CPU, which
// is uploaded into a texture and copied over the frame's top-left corner with a
// framebuffer blit. Nothing of the show's GL state is left changed.
#include <GL/gl.h>
#include <GL/glext.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

#include "platform/platform.h"
#include "tune_readout.h"

namespace {

constexpr const char* READOUT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int FONT_PIXELS = 15;
constexpr int LINE_PIXELS = 20;
constexpr int MARGIN = 8;

struct ReadoutGl {
  FT_Library library;
  FT_Face face;
  GLuint texture;
  GLuint framebuffer;
  PFNGLGENFRAMEBUFFERSPROC gen_framebuffers;
  PFNGLBINDFRAMEBUFFERPROC bind_framebuffer;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebuffer_texture;
  PFNGLBLITFRAMEBUFFERPROC blit_framebuffer;
  std::vector<unsigned char> pixels;  // RGBA, GL's row order (bottom first)
};

ReadoutGl g_readout{};

template <typename F>
bool fetch(F& entry, const char* name) {
  entry = reinterpret_cast<F>(window_gl_proc_address(name));
  return entry != nullptr;
}

// Width in pixels of one line of text.
int line_width(const std::string& line) {
  int width = 0;
  for (unsigned char c : line) {
    if (FT_Load_Char(g_readout.face, c, FT_LOAD_DEFAULT) != 0) continue;
    width += static_cast<int>(g_readout.face->glyph->advance.x >> 6);
  }
  return width;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

}  // namespace

bool tune_readout_open(std::string& error) {
  ReadoutGl& r = g_readout;
  if (FT_Init_FreeType(&r.library) != 0) {
    error = "FreeType does not start";
    return false;
  }
  if (FT_New_Face(r.library, READOUT_FONT, 0, &r.face) != 0) {
    error =
        std::string("cannot open the font ") + READOUT_FONT + " (Debian package fonts-dejavu-core)";
    return false;
  }
  FT_Set_Pixel_Sizes(r.face, 0, FONT_PIXELS);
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
  const std::vector<std::string> lines = split_lines(text);
  int box_w = 0;
  for (const std::string& line : lines) box_w = std::max(box_w, line_width(line));
  box_w = std::min(box_w + 2 * MARGIN, width);
  const int box_h = std::min(static_cast<int>(lines.size()) * LINE_PIXELS + 2 * MARGIN, height);
  if (box_w <= 0 || box_h <= 0) return;
  r.pixels.assign(static_cast<size_t>(box_w) * box_h * 4, 0);
  for (size_t i = 3; i < r.pixels.size(); i += 4) r.pixels[i] = 255;

  const int ascender = static_cast<int>(r.face->size->metrics.ascender >> 6);
  for (size_t l = 0; l < lines.size(); ++l) {
    int pen_x = MARGIN;
    const int baseline = MARGIN + static_cast<int>(l) * LINE_PIXELS + ascender;  // from the top
    for (unsigned char c : lines[l]) {
      if (FT_Load_Char(r.face, c, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = r.face->glyph;
      for (unsigned gy = 0; gy < g->bitmap.rows; ++gy) {
        const int y = baseline - g->bitmap_top + static_cast<int>(gy);
        if (y < 0 || y >= box_h) continue;
        for (unsigned gx = 0; gx < g->bitmap.width; ++gx) {
          const int x = pen_x + g->bitmap_left + static_cast<int>(gx);
          if (x < 0 || x >= box_w) continue;
          const unsigned char a = g->bitmap.buffer[gy * g->bitmap.pitch + gx];
          unsigned char* p = &r.pixels[(static_cast<size_t>(box_h - 1 - y) * box_w + x) * 4];
          p[0] = p[1] = p[2] = std::max(p[0], a);
        }
      }
      pen_x += static_cast<int>(g->advance.x >> 6);
    }
  }

  GLint texture_before = 0, read_before = 0, draw_before = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_before);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_before);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_before);
  glBindTexture(GL_TEXTURE_2D, r.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, box_w, box_h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               r.pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  r.bind_framebuffer(GL_READ_FRAMEBUFFER, r.framebuffer);
  r.framebuffer_texture(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r.texture, 0);
  r.bind_framebuffer(GL_DRAW_FRAMEBUFFER, 0);
  r.blit_framebuffer(0, 0, box_w, box_h, 0, height - box_h, box_w, height, GL_COLOR_BUFFER_BIT,
                     GL_NEAREST);
  r.bind_framebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_before));
  r.bind_framebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_before));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_before));
}
