#include "png_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_tools.h"

TEST(PngFile, DecodesToTheSameBytesInImageMagick) {
  TempDir dir;
  // Odd sizes catch stride mistakes; a one-pixel picture is the smallest case.
  const int sizes[][2] = {{1, 1}, {7, 3}, {64, 36}, {321, 181}};
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        p[0] = static_cast<uint8_t>(x * 7 + y);
        p[1] = static_cast<uint8_t>(y * 13);  // rows differ: an upside-down file fails
        p[2] = static_cast<uint8_t>((x ^ y) * 3);
      }
    const std::string path = dir.path + "/p" + std::to_string(w) + ".png";
    std::string error;
    ASSERT_TRUE(png_write_rgb(path, rgb.data(), w, h, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    std::string info;
    ASSERT_EQ(run_command("identify -format '%m %w %h' " + quoted(path), &info), 0);
    EXPECT_EQ(info, "PNG " + std::to_string(w) + " " + std::to_string(h));
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(decode_rgb(path, w, h, decoded)) << path;
    EXPECT_EQ(decoded, rgb) << w << "x" << h;
  }
}

TEST(PngFile, SamePictureGivesSameBytes) {
  TempDir dir;
  std::vector<uint8_t> rgb(32 * 16 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 31);
  std::string error;
  ASSERT_TRUE(png_write_rgb(dir.path + "/a.png", rgb.data(), 32, 16, error));
  ASSERT_TRUE(png_write_rgb(dir.path + "/b.png", rgb.data(), 32, 16, error));
  EXPECT_EQ(
      run_command("cmp -s " + quoted(dir.path + "/a.png") + " " + quoted(dir.path + "/b.png")), 0);
}

TEST(PngFile, UnwritablePlaceIsAnErrorAndLeavesNothing) {
  TempDir dir;
  uint8_t rgb[3] = {1, 2, 3};
  std::string error;
  EXPECT_FALSE(png_write_rgb(dir.path + "/missing/folder/x.png", rgb, 1, 1, error));
  EXPECT_NE(error.find("missing/folder/x.png"), std::string::npos) << error;
  // The target name is a folder: the temporary is written but cannot replace it.
  std::filesystem::create_directory(dir.path + "/taken.png");
  error.clear();
  EXPECT_FALSE(png_write_rgb(dir.path + "/taken.png", rgb, 1, 1, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/taken.png.part"));
}
