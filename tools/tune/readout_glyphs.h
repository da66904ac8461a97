#pragma once
// The readout's font: the printable ASCII characters of DejaVu Sans at 15 pixels, as
// grey-level bitmaps rasterised by FreeType when the program is built
// (glyph_atlas/make_readout_glyphs), so the readout needs no font file or font library
// at run time and every build draws the same pixels.
#include <cstdint>

constexpr int READOUT_GLYPH_FIRST = 32;  // ' '
constexpr int READOUT_GLYPH_LAST = 126;  // '~'
constexpr int READOUT_GLYPH_COUNT = READOUT_GLYPH_LAST - READOUT_GLYPH_FIRST + 1;

struct ReadoutGlyph {
  int16_t left;     // from the pen to the bitmap's left edge
  int16_t top;      // from the baseline up to the bitmap's top row
  int16_t width;    // bitmap columns
  int16_t rows;     // bitmap rows
  int16_t advance;  // pen step to the next character
  uint32_t offset;  // first byte in READOUT_GLYPH_PIXELS (rows of width bytes, top first)
};

extern const int READOUT_FONT_ASCENDER;  // pixels from a line's top to its baseline
extern const ReadoutGlyph READOUT_GLYPHS[READOUT_GLYPH_COUNT];
extern const uint8_t READOUT_GLYPH_PIXELS[];
