// Writes the readout's glyph table (readout_glyphs.h) as a C++ source: FreeType renders
// each printable ASCII character of the given font at the readout's size, with the
// loader's default hinting, into 8-bit coverage.
//   make_readout_glyphs FONT.ttf OUT.cpp
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int FONT_PIXELS = 15;
constexpr int FIRST = 32;
constexpr int LAST = 126;

struct Glyph {
  int left, top, width, rows, advance;
  // Index into the shared pixel vector, not into this glyph, where its first byte lies.
  size_t offset;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_readout_glyphs FONT.ttf OUT.cpp\n");
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "make_readout_glyphs: FreeType does not start\n");
    return 1;
  }
  if (FT_New_Face(library, argv[1], 0, &face) != 0) {
    std::fprintf(stderr, "make_readout_glyphs: cannot open the font %s\n", argv[1]);
    return 1;
  }
  FT_Set_Pixel_Sizes(face, 0, FONT_PIXELS);
  std::vector<Glyph> glyphs;
  std::vector<unsigned char> pixels;
  for (int c = FIRST; c <= LAST; ++c) {
    // FT_LOAD_RENDER rasterises in the same call, so the slot already holds an 8-bit coverage
    // bitmap when it is read below.
    if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) {
      std::fprintf(stderr, "make_readout_glyphs: no glyph for '%c'\n", c);
      return 1;
    }
    // The face has one glyph slot, which the next load overwrites, so the metrics and the bitmap
    // are copied out within this pass.
    const FT_GlyphSlot g = face->glyph;
    // The offset is the vector's size before this glyph's bytes go in. FreeType gives the advance
    // in 26.6 fixed point, so the shift by 6 leaves whole pixels: 576 becomes 9.
    Glyph out{g->bitmap_left,
              g->bitmap_top,
              static_cast<int>(g->bitmap.width),
              static_cast<int>(g->bitmap.rows),
              static_cast<int>(g->advance.x >> 6),
              pixels.size()};
    // Source rows lie pitch bytes apart, which may be more than the width. Copying only width
    // bytes packs them without padding, as the header promises. An empty bitmap adds nothing, so
    // the next glyph gets the same offset.
    for (int y = 0; y < out.rows; ++y)
      for (int x = 0; x < out.width; ++x)
        pixels.push_back(g->bitmap.buffer[y * g->bitmap.pitch + x]);
    glyphs.push_back(out);
  }
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);

  FILE* file = std::fopen(argv[2], "w");
  if (!file) {
    std::fprintf(stderr, "make_readout_glyphs: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(file, "// Made by make_readout_glyphs from %s; not edited by hand.\n", argv[1]);
  std::fprintf(file, "#include \"readout_glyphs.h\"\n\n");
  std::fprintf(file, "const int READOUT_FONT_ASCENDER = %d;\n\n", ascender);
  std::fprintf(file, "const ReadoutGlyph READOUT_GLYPHS[READOUT_GLYPH_COUNT] = {\n");
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    // The values follow the field order of ReadoutGlyph, which the generated initialiser relies
    // on.
    std::fprintf(file, "    {%d, %d, %d, %d, %d, %zu},  // '%c'\n", g.left, g.top, g.width, g.rows,
                 g.advance, g.offset, static_cast<char>(FIRST + i));
  }
  std::fprintf(file, "};\n\nconst uint8_t READOUT_GLYPH_PIXELS[] = {\n");
  // Twenty values to a line: i = 0 gets the indent, i = 19 the line break, and the last value ends
  // its line wherever it falls.
  for (size_t i = 0; i < pixels.size(); ++i)
    std::fprintf(file, "%s%u,%s", i % 20 == 0 ? "    " : "", pixels[i],
                 i % 20 == 19 || i + 1 == pixels.size() ? "\n" : " ");
  // An initialiser for an array of unknown size may not be empty, so a lone 0 stands in when there
  // are no pixels.
  std::fprintf(file, "%s};\n", pixels.empty() ? "    0\n" : "");
  // Output is buffered, so a full disk may show only when closing flushes it.
  const bool written = std::fclose(file) == 0;
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!written) {
    std::fprintf(stderr, "make_readout_glyphs: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
