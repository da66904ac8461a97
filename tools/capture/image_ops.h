#pragma once
// Small operations on 8-bit RGB pictures stored row by row without padding.
#include <cstdint>

struct RgbImage {
  uint8_t* pixels;  // width * height * 3 bytes
  int width;
  int height;
};

struct Rgb {
  uint8_t r, g, b;
};

// Reverses the order of the rows in place (GL reads the bottom row first); row_scratch
// holds at least one row.
void image_flip_rows(RgbImage image, uint8_t* row_scratch);
// Shrinks src into dst by averaging the source area under each destination pixel
// (exact for whole-number factors, area-weighted otherwise).
void image_downscale(const RgbImage& src, RgbImage dst);
// Copies src into dst with its top-left corner at (x, y); parts outside dst are dropped.
void image_blit(const RgbImage& src, RgbImage dst, int x, int y);
// Fills a rectangle, clipped to the picture.
void image_fill(RgbImage dst, int x, int y, int width, int height, Rgb colour);
