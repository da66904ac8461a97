// The readout's text set in the built-in glyphs: each line from the top-left margin,
// the pen moved by each glyph's advance, overlapping coverage kept at its brightest.
#include <algorithm>

#include "readout_glyphs.h"
#include "tune_readout.h"

namespace {

constexpr int LINE_PIXELS = 20;
constexpr int MARGIN = 8;

// Gives null for a character outside the built-in range. Both the measuring and the drawing loop
// skip such a character without advancing, so widths and pen positions agree. Taking the byte
// unsigned keeps values above 127 from turning negative.
const ReadoutGlyph* glyph_of(unsigned char c) {
  if (c < READOUT_GLYPH_FIRST || c > READOUT_GLYPH_LAST) return nullptr;
  return &READOUT_GLYPHS[c - READOUT_GLYPH_FIRST];
}

std::vector<std::string> split_lines(const std::string& text) {
  // Starting with one line means empty text still yields one empty line, and a trailing newline
  // adds another: "a\n" gives two, so an unclipped box is 2 * 20 + 2 * 8 = 56 pixels high.
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

int line_width(const std::string& line) {
  int width = 0;
  for (unsigned char c : line)
    if (const ReadoutGlyph* g = glyph_of(c)) width += g->advance;
  return width;
}

}  // namespace

void tune_readout_raster(const std::string& text, int max_width, int max_height,
                         ReadoutPicture& picture) {
  const std::vector<std::string> lines = split_lines(text);
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, line_width(line));
  // The floor at zero keeps a negative limit from becoming a huge size in the assign below.
  const int box_w = std::max(0, std::min(widest + 2 * MARGIN, max_width));
  const int box_h =
      std::max(0, std::min(static_cast<int>(lines.size()) * LINE_PIXELS + 2 * MARGIN, max_height));
  picture.width = box_w;
  picture.height = box_h;
  picture.rgba.assign(static_cast<size_t>(box_w) * box_h * 4, 0);
  for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;

  for (size_t l = 0; l < lines.size(); ++l) {
    int pen_x = MARGIN;
    const int baseline = MARGIN + static_cast<int>(l) * LINE_PIXELS + READOUT_FONT_ASCENDER;
    for (unsigned char c : lines[l]) {
      const ReadoutGlyph* g = glyph_of(c);
      if (!g) continue;
      const uint8_t* bitmap = READOUT_GLYPH_PIXELS + g->offset;
      for (int gy = 0; gy < g->rows; ++gy) {
        const int y = baseline - g->top + gy;  // from the top
        // The box may have been cut to the limits, so pixels outside it are dropped one by one.
        if (y < 0 || y >= box_h) continue;
        for (int gx = 0; gx < g->width; ++gx) {
          const int x = pen_x + g->left + gx;
          if (x < 0 || x >= box_w) continue;
          const uint8_t a = bitmap[gy * g->width + gx];
          // Rows are stored bottom first: y counts down from the top, so y = 0 lands in row box_h
          // - 1.
          uint8_t* p = &picture.rgba[(static_cast<size_t>(box_h - 1 - y) * box_w + x) * 4];
          p[0] = p[1] = p[2] = std::max(p[0], a);
        }
      }
      pen_x += g->advance;
    }
  }
}
