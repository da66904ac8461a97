#include "tga_writer.h"

#include <cmath>
#include <cstdio>

void tga_header(int width, int height, uint8_t header[18]) {
  for (int i = 0; i < 18; ++i) header[i] = 0;
  header[2] = 2;  // uncompressed true colour
  header[12] = static_cast<uint8_t>(width & 0xff);
  header[13] = static_cast<uint8_t>(width >> 8);
  header[14] = static_cast<uint8_t>(height & 0xff);
  header[15] = static_cast<uint8_t>(height >> 8);
  header[16] = 32;  // bits per pixel
  header[17] = 8;   // 8 alpha bits; origin bit clear: bottom row first
}

std::string tga_write(const std::string& path, const RgbaImage& image) {
  std::vector<uint8_t> bytes(18 + image.rgba.size());
  tga_header(image.width, image.height, bytes.data());
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    bytes[18 + i + 0] = image.rgba[i + 2];
    bytes[18 + i + 1] = image.rgba[i + 1];
    bytes[18 + i + 2] = image.rgba[i + 0];
    bytes[18 + i + 3] = image.rgba[i + 3];
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "cannot write " + path;
  size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
  bool closed = std::fclose(file) == 0;
  if (written != bytes.size() || !closed) return "short write to " + path;
  return "";
}

uint8_t to_byte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 1.0f) return 255;
  return static_cast<uint8_t>(std::lround(value * 255.0f));
}
