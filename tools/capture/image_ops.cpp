/*
 * Works on packed RGB images, three bytes a pixel and no padding between rows, in memory the
 * caller provides. image_downscale averages the source pixels under each destination pixel,
 * weighted by the area that overlap measures. image_blit and image_fill clip their rectangle to
 * the destination first.
 */
#include "image_ops.h"

#include <algorithm>
#include <cstring>

void image_flip_rows(RgbImage image, uint8_t* row_scratch) {
  const size_t stride = static_cast<size_t>(image.width) * 3;
  // The loop ends where the rows meet, so an odd height leaves its middle row alone. row_scratch
  // must hold width * 3 bytes.
  for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = image.pixels + stride * static_cast<size_t>(top);
    uint8_t* b = image.pixels + stride * static_cast<size_t>(bottom);
    std::memcpy(row_scratch, a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row_scratch, stride);
  }
}

namespace {

// Overlap of the source cell [i, i + 1) with the destination pixel's footprint [lo, hi),
// all in source pixel units.
double overlap(int i, double lo, double hi) {
  // Pixel 2 against the footprint [1.5, 2.25) gives 0.25; the outer max turns a miss into 0.
  return std::max(0.0,
                  std::min(hi, static_cast<double>(i + 1)) - std::max(lo, static_cast<double>(i)));
}

}  // namespace

void image_downscale(const RgbImage& src, RgbImage dst) {
  const double sx = static_cast<double>(src.width) / dst.width;
  const double sy = static_cast<double>(src.height) / dst.height;
  for (int y = 0; y < dst.height; ++y) {
    const double y0 = y * sy, y1 = (y + 1) * sy;
    const int row_first = static_cast<int>(y0);
    // The 1e-9 keeps a footprint ending exactly on a pixel edge from taking in the next row: y1 =
    // 4 gives row 3.
    const int row_last = std::min(src.height - 1, static_cast<int>(y1 - 1e-9));
    for (int x = 0; x < dst.width; ++x) {
      const double x0 = x * sx, x1 = (x + 1) * sx;
      const int col_first = static_cast<int>(x0);
      const int col_last = std::min(src.width - 1, static_cast<int>(x1 - 1e-9));
      double sum[3] = {0.0, 0.0, 0.0};
      double weight_sum = 0.0;
      for (int r = row_first; r <= row_last; ++r) {
        const double wy = overlap(r, y0, y1);
        const uint8_t* row = src.pixels + (static_cast<size_t>(r) * src.width) * 3;
        for (int c = col_first; c <= col_last; ++c) {
          const double w = wy * overlap(c, x0, x1);
          sum[0] += w * row[c * 3 + 0];
          sum[1] += w * row[c * 3 + 1];
          sum[2] += w * row[c * 3 + 2];
          weight_sum += w;
        }
      }
      uint8_t* out = dst.pixels + (static_cast<size_t>(y) * dst.width + x) * 3;
      for (int k = 0; k < 3; ++k)
        out[k] = static_cast<uint8_t>(std::min(255.0, sum[k] / weight_sum + 0.5));
    }
  }
}

void image_blit(const RgbImage& src, RgbImage dst, int x, int y) {
  const int x0 = std::max(0, x), x1 = std::min(dst.width, x + src.width);
  const int y0 = std::max(0, y), y1 = std::min(dst.height, y + src.height);
  // A negative width would become a huge size_t in the memcpy. Rows need no such test, as the loop
  // then does not run.
  if (x0 >= x1) return;
  for (int row = y0; row < y1; ++row) {
    // The clipped part is skipped in the source too: x = -5 starts reading at column 5.
    const uint8_t* from = src.pixels + (static_cast<size_t>(row - y) * src.width + (x0 - x)) * 3;
    uint8_t* to = dst.pixels + (static_cast<size_t>(row) * dst.width + x0) * 3;
    std::memcpy(to, from, static_cast<size_t>(x1 - x0) * 3);
  }
}

void image_fill(RgbImage dst, int x, int y, int width, int height, Rgb colour) {
  const int x0 = std::max(0, x), x1 = std::min(dst.width, x + width);
  const int y0 = std::max(0, y), y1 = std::min(dst.height, y + height);
  // A rectangle wholly outside the image paints nothing, because one of the two loops has an empty
  // span.
  for (int row = y0; row < y1; ++row) {
    uint8_t* p = dst.pixels + (static_cast<size_t>(row) * dst.width + x0) * 3;
    for (int col = x0; col < x1; ++col, p += 3) {
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
    }
  }
}
