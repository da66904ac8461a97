// The readout: what its first line says in each state, and its picture against FreeType
// rendering the same text from the font file (the built-in glyphs must be FreeType's).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tune_readout.h"
#include "tune_seek.h"

#ifndef READOUT_FONT_FILE
#error "READOUT_FONT_FILE names the font the glyphs were made from"
#endif

namespace {

// Without a newline, find gives npos and substr returns the whole text.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// "T s" of a frame, as the readout writes show times.
std::string seconds(int64_t frame) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(frame) / 60);
  return text;
}

TEST(TuneReadout, FirstLineSaysTimeStateAndLoop) {
  // Lengths and end times are built from the last frame, so the expected lines follow the show's
  // length instead of repeating it.
  const int64_t last = tune_last_frame();
  const std::string length = " / " + seconds(last) + " s   ";
  struct Case {
    TuneReadoutState state;
    std::string line;
  };
  // At 60 frames a second 600 is 10.00 and 601 is 10.0167, rounded to 10.02. A loop point of -1
  // shows as a dash. Frame last - 1 checks that the held wording starts exactly at the last frame.
  const Case cases[] = {
      {{600, false, false, -1, -1, {0, 0}}, "10.00" + length + "playing   loop - .. - off"},
      {{601, true, true, 300, 900, {1, 2}}, "10.02" + length + "paused   loop 5.00 .. 15.00 on"},
      {{last - 1, true, false, 300, -1, {0, 0}},
       seconds(last - 1) + length + "paused   loop 5.00 .. - off"},
      // At the show's end the tune holds the last frame instead of ending, and says so.
      {{last, true, false, -1, -1, {0, 0}},
       seconds(last) + length + "paused: the show's end, held   loop - .. - off"},
  };
  for (const Case& c : cases) EXPECT_EQ(first_line(tune_readout_text(c.state)), c.line);
}

// FreeType's rendering of the text, laid out as the readout lays it out.
std::vector<uint8_t> freetype_grey(const std::string& line, int width, int height) {
  FT_Library library;
  FT_Face face;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_New_Face(library, READOUT_FONT_FILE, 0, &face), 0);
  // The size must equal FONT_PIXELS in the glyph maker, or the bitmaps cannot match.
  FT_Set_Pixel_Sizes(face, 0, 15);
  std::vector<uint8_t> grey(static_cast<size_t>(width) * height, 0);
  // The text starts 8 pixels in from the left and from the top; the ascender then leads down to
  // the baseline.
  const int baseline = 8 + static_cast<int>(face->size->metrics.ascender >> 6);
  int pen_x = 8;
  // As unsigned char, a byte above 127 cannot turn into a negative character code.
  for (unsigned char c : line) {
    EXPECT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER), 0);
    const FT_GlyphSlot g = face->glyph;
    for (unsigned gy = 0; gy < g->bitmap.rows; ++gy)
      for (unsigned gx = 0; gx < g->bitmap.width; ++gx) {
        const int x = pen_x + g->bitmap_left + static_cast<int>(gx);
        // Here y grows downwards while bitmap_top counts upwards from the baseline, hence the
        // subtraction.
        const int y = baseline - g->bitmap_top + static_cast<int>(gy);
        if (x < 0 || x >= width || y < 0 || y >= height) continue;
        uint8_t& p = grey[static_cast<size_t>(y) * width + x];
        // Where neighbouring glyphs overlap the brighter value stays, so a later glyph's empty
        // margin cannot erase an earlier edge.
        p = std::max(p, g->bitmap.buffer[gy * g->bitmap.pitch + gx]);
      }
    // The pen moves by whole pixels and without kerning.
    pen_x += static_cast<int>(g->advance.x >> 6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return grey;
}

TEST(TuneReadout, PictureIsFreeTypesRenderingOfTheText) {
  const std::string texts[] = {
      "160.00 / 198.02 s   paused: the show's end, held",
      "export: 2:0.35(45) 6:0.16(20) 13:0.53(68) ",
      "Space pause  </> 5 s  PgUp/PgDn 30 s  ,/. frame  Home  [ ] L loop  1-4 RGB Up/Down knob",
      "!\"#$%&'()*+-/:;=?@[\\]^_`{|}~ AQWgjy 0123456789",
  };
  for (const std::string& text : texts) {
    ReadoutPicture picture;
    // The limits are far larger than one line needs, so nothing is cut and the whole rendering is
    // compared.
    tune_readout_raster(text, 4000, 100, picture);
    ASSERT_GT(picture.width, 16) << text;
    // One line is 20 pixels high, with a margin of 8 above and 8 below. This must hold before the
    // buffers are compared.
    ASSERT_EQ(picture.height, 20 + 16) << text;
    const std::vector<uint8_t> grey = freetype_grey(text, picture.width, picture.height);
    int differing = 0, lit = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        // The picture's rows go from the bottom up.
        const uint8_t* p =
            &picture.rgba[(static_cast<size_t>(picture.height - 1 - y) * picture.width + x) * 4];
        const uint8_t want = grey[static_cast<size_t>(y) * picture.width + x];
        // Each differing pixel counts once. Grey must be equal in red, green and blue, and alpha
        // is always full.
        differing += p[0] != want || p[1] != want || p[2] != want || p[3] != 255;
        lit += want > 0;
      }
    EXPECT_EQ(differing, 0) << text;
    // Two blank pictures would also agree, so a minimum of lit pixels shows that text was really
    // drawn.
    EXPECT_GT(lit, 100) << text;
  }
}

TEST(TuneReadout, PictureIsCutToTheWindow) {
  ReadoutPicture picture;
  const std::string two_lines = "a long line of text for a small window\nsecond";
  // Uncut, two lines need 56 rows and this text is wider than 100 pixels, so both limits take
  // effect.
  tune_readout_raster(two_lines, 100, 30, picture);
  EXPECT_EQ(picture.width, 100);
  EXPECT_EQ(picture.height, 30);
  EXPECT_EQ(picture.rgba.size(), 100u * 30u * 4u);
  // The same picture object is used again, so its size must come from this call and not from the
  // smaller one before.
  tune_readout_raster(two_lines, 4000, 4000, picture);
  EXPECT_EQ(picture.height, 2 * 20 + 16);
}

}  // namespace
