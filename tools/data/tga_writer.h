// Pictures in the layout the show reads: an uncompressed 32-bit true-colour TGA with an
// 18-byte header, no identification field, no colour map, rows stored bottom row first
// and each pixel as blue, green, red, alpha.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tga_header.h"

// Straight (not premultiplied) RGBA pixels; row 0 is the bottom row, which the show maps
// to texture coordinate t = 0.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  RgbaImage(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  uint8_t* at(int x, int row_from_bottom) {
    return &rgba[(static_cast<size_t>(row_from_bottom) * width + x) * 4];
  }
};

// Returns an empty string on success, else what went wrong.
std::string tga_write(const std::string& path, const RgbaImage& image);

// Float colour component in [0, 1] to a byte, rounded.
uint8_t to_byte(float value);
