#include "image_ops.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> gray_picture(int w, int h, std::initializer_list<int> values) {
  std::vector<uint8_t> p;
  for (int v : values)
    for (int k = 0; k < 3; ++k) p.push_back(static_cast<uint8_t>(v));
  p.resize(static_cast<size_t>(w) * h * 3);
  return p;
}

std::vector<int> first_channel(const std::vector<uint8_t>& p) {
  std::vector<int> out;
  for (size_t i = 0; i < p.size(); i += 3) out.push_back(p[i]);
  return out;
}

}  // namespace

TEST(ImageOps, FlipReversesRows) {
  struct Case {
    int w, h;
    std::vector<int> before, after;
  };
  const Case cases[] = {
      {1, 1, {5}, {5}},
      {2, 2, {1, 2, 3, 4}, {3, 4, 1, 2}},
      {2, 3, {1, 2, 3, 4, 5, 6}, {5, 6, 3, 4, 1, 2}},
      {1, 4, {1, 2, 3, 4}, {4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> p;
    for (int v : c.before) p.insert(p.end(), {uint8_t(v), uint8_t(v + 100), uint8_t(v + 200)});
    std::vector<uint8_t> scratch(static_cast<size_t>(c.w) * 3);
    image_flip_rows(RgbImage{p.data(), c.w, c.h}, scratch.data());
    EXPECT_EQ(first_channel(p), c.after) << c.w << "x" << c.h;
    EXPECT_EQ(p[1], c.after[0] + 100);  // channels travel with their pixel
  }
}

TEST(ImageOps, DownscaleAveragesTheCoveredArea) {
  struct Case {
    int sw, sh;
    std::vector<int> src;
    int dw, dh;
    std::vector<int> expected;
  };
  const Case cases[] = {
      // whole factors: plain means (rounded half up)
      {2, 2, {0, 100, 200, 255}, 1, 1, {139}},
      {4, 2, {10, 20, 30, 40, 50, 60, 70, 80}, 2, 1, {35, 55}},
      {4, 1, {0, 0, 255, 255}, 2, 1, {0, 255}},
      // 3 -> 2: each output covers 1.5 input pixels, the middle one split half and half
      {3, 1, {0, 90, 180}, 2, 1, {30, 150}},
      // same size: unchanged
      {2, 1, {7, 9}, 2, 1, {7, 9}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> src, dst(static_cast<size_t>(c.dw) * c.dh * 3);
    for (int v : c.src) src.insert(src.end(), {uint8_t(v), uint8_t(v), uint8_t(v)});
    image_downscale(RgbImage{src.data(), c.sw, c.sh}, RgbImage{dst.data(), c.dw, c.dh});
    EXPECT_EQ(first_channel(dst), c.expected)
        << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;
  }
}

TEST(ImageOps, BlitAndFillClipAtTheEdges) {
  std::vector<uint8_t> dst = gray_picture(3, 3, {});
  std::vector<uint8_t> src = gray_picture(2, 2, {1, 2, 3, 4});
  RgbImage d{dst.data(), 3, 3};
  image_blit(RgbImage{src.data(), 2, 2}, d, 2, -1);  // only the bottom-left source pixel lands
  EXPECT_EQ(first_channel(dst), (std::vector<int>{0, 0, 3, 0, 0, 0, 0, 0, 0}));
  image_fill(d, -5, 1, 6, 9, Rgb{9, 9, 9});
  EXPECT_EQ(first_channel(dst), (std::vector<int>{0, 0, 3, 9, 0, 0, 9, 0, 0}));
  image_blit(RgbImage{src.data(), 2, 2}, d, 3, 0);  // wholly outside: nothing changes
  EXPECT_EQ(first_channel(dst), (std::vector<int>{0, 0, 3, 9, 0, 0, 9, 0, 0}));
}
