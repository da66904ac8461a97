/*
 * Draws two test pictures in code, writes them as TGA files and has the renderer load them. Canvas
 * keeps its pixels in file order, bottom row first and blue before red, so write_tga can put the
 * buffer straight after the header. The loading step moves the whole process into a scratch folder
 * for a while, so nothing else may rely on relative paths meanwhile.
 */
#include "script_picture_fixtures.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "render/pictures.h"
#include "tga_header.h"

namespace {

struct Canvas {
  int size;
  std::vector<uint8_t> bgra;  // row 0 is the bottom row
  explicit Canvas(int n) : size(n), bgra(static_cast<size_t>(n) * n * 4, 0) {}
  // Points off the canvas are dropped. A pixel that is not set keeps four zero bytes, alpha
  // included.
  void set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= size || y >= size) return;
    uint8_t* p = &bgra[(static_cast<size_t>(y) * size + x) * 4];
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = 255;
  }
};

bool inside_ellipse(int x, int y, int cx, int cy, int rx, int ry) {
  const double dx = (x - cx) / static_cast<double>(rx), dy = (y - cy) / static_cast<double>(ry);
  return dx * dx + dy * dy <= 1.0;
}

bool write_tga(const std::string& path, const Canvas& canvas) {
  uint8_t header[TGA_HEADER_BYTES];
  tga_header(canvas.size, canvas.size, header);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
  ok = ok && std::fwrite(canvas.bgra.data(), 1, canvas.bgra.size(), file) == canvas.bgra.size();
  // The file is closed even after a failed write, because fclose comes first in the condition. Its
  // result counts too, since buffered bytes may be written only then.
  return std::fclose(file) == 0 && ok;
}

// A sitting bunny, ears up, one eye on the right; y grows upwards.
Canvas bunny() {
  Canvas c(512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      // The ears reach up to 440 + 80 = 520, past the last row 511, so the top edge cuts them off.
      const bool body =
          inside_ellipse(x, y, 256, 170, 150, 120) || inside_ellipse(x, y, 256, 330, 85, 85) ||
          inside_ellipse(x, y, 215, 440, 28, 80) || inside_ellipse(x, y, 297, 440, 28, 80);
      if (!body) continue;
      if (inside_ellipse(x, y, 290, 345, 13, 13))
        c.set(x, y, 40, 20, 30);
      else
        c.set(x, y, 240, 225, 230);
    }
  return c;
}

// 5 by 7 block letters, top row first.
struct Glyph {
  char letter;
  const char* rows[7];
};
const Glyph GLYPHS[] = {
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
};

void write_text(Canvas& c, const char* text, int bottom_y) {
  constexpr int cell = 16, advance = 6 * cell;
  int length = 0;
  while (text[length]) ++length;
  // No gap follows the last letter, hence the minus cell: nine letters are 9 * 96 - 16 = 848 wide,
  // so left is (1024 - 848) / 2 = 88.
  const int left = (c.size - (length * advance - cell)) / 2;
  for (int i = 0; i < length; ++i)
    for (const Glyph& g : GLYPHS) {
      if (g.letter != text[i]) continue;
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col) {
          // Glyph rows run downwards and canvas rows upwards, so row 0 lands 6 cells above
          // bottom_y.
          if (g.rows[row][col] != '#') continue;
          for (int dy = 0; dy < cell; ++dy)
            for (int dx = 0; dx < cell; ++dx)
              c.set(left + i * advance + col * cell + dx, bottom_y + (6 - row) * cell + dy, 255,
                    240, 200);
        }
    }
}

// Two lines of letters in the two strips the show cuts from this picture: texture rows
// 0 to 0.175 (pixel rows 0 to 179) and 0.175 to 0.35 (rows 179 to 358).
Canvas letters() {
  Canvas c(1024);
  // A line is 7 * 16 = 112 rows high: this one fills rows 34 to 145 and the next 213 to 324, each
  // centred in its strip.
  write_text(c, "QUENVARRA", 34);
  write_text(c, "SHOW", 213);
  return c;
}

}  // namespace

bool write_picture_fixtures(const std::string& dir) {
  return write_tga(dir + "/bunny.tga", bunny()) && write_tga(dir + "/TEX.tga", letters());
}

bool load_picture_fixtures() {
  char dir_template[] = "/tmp/quenvarra-script-pictures.XXXXXX";
  if (mkdtemp(dir_template) == nullptr) return false;
  const std::string dir = dir_template;
  char previous[4096];
  bool loaded = false;
  if (write_picture_fixtures(dir) && getcwd(previous, sizeof previous) != nullptr &&
      chdir(dir.c_str()) == 0) {
    pictures_init();
    loaded = chdir(previous) == 0;
  }
  // Clean-up also follows a failed step. It uses full paths, and the files go first because rmdir
  // takes only an empty folder.
  std::remove((dir + "/bunny.tga").c_str());
  std::remove((dir + "/TEX.tga").c_str());
  rmdir(dir.c_str());
  return loaded;
}
