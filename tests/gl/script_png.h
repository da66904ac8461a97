#pragma once
// Reading and writing 8-bit RGB PNG files for the golden frames of the script tests.
#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // rows top to bottom, 3 bytes per pixel
};

bool png_write_rgb(const std::string& path, const RgbImage& image);
// Reads an 8-bit RGB or RGBA PNG (alpha dropped); false if the file is missing or other.
bool png_read_rgb(const std::string& path, RgbImage& image);
