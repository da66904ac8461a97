/*
 * Builds the whole file in memory, header first and then the pixels with red and blue swapped, and
 * writes it in one call; failures come back as text.
 */
#include "tga_writer.h"

#include <cmath>
#include <cstdio>

std::string tga_write(const std::string& path, const RgbaImage& image) {
  std::vector<uint8_t> bytes(TGA_HEADER_BYTES + image.rgba.size());
  tga_header(image.width, image.height, bytes.data());
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    bytes[TGA_HEADER_BYTES + i + 0] = image.rgba[i + 2];
    bytes[TGA_HEADER_BYTES + i + 1] = image.rgba[i + 1];
    bytes[TGA_HEADER_BYTES + i + 2] = image.rgba[i + 0];
    bytes[TGA_HEADER_BYTES + i + 3] = image.rgba[i + 3];
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "cannot write " + path;
  size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
  bool closed = std::fclose(file) == 0;
  if (written != bytes.size() || !closed) return "short write to " + path;
  return "";
}

uint8_t to_byte(float value) {
  // The negated test also sends NaN to 0; 0.5 gives lround(127.5) = 128.
  if (!(value > 0.0f)) return 0;
  if (value >= 1.0f) return 255;
  return static_cast<uint8_t>(std::lround(value * 255.0f));
}
