/*
 * Writes a text header, then the rows from the buffer's end to its start, needing no flipped copy.
 */
#include "ppm_file.h"

#include <cstdio>

bool ppm_write_gl_rows(const std::string& path, const std::vector<unsigned char>& rgb, int width,
                       int height) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  const size_t row = static_cast<size_t>(width) * 3;
  bool written = true;
  for (int y = height - 1; y >= 0; --y)
    written = std::fwrite(&rgb[static_cast<size_t>(y) * row], 1, row, f) == row && written;
  // fclose stands first so the file closes even after a short write; its final flush can fail too.
  return std::fclose(f) == 0 && written;
}
