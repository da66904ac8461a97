#pragma once
// The picture type of the script tests' golden frames. Golden PNG files are read and
// written with the tools' and tests' one PNG wrapper, png_file.h (library quenvarra_png).
#include <cstdint>
#include <vector>

#include "png_file.h"

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // rows top to bottom, 3 bytes per pixel
};
