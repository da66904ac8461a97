#include "png_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iterator>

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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                            std::filesystem::directory_iterator()),
              &size - sizes + 1)
        << "a temporary file was left beside " << path;
    std::string info;
    ASSERT_EQ(run_command("identify -format '%m %w %h' " + quoted(path), &info), 0);
    EXPECT_EQ(info, "PNG " + std::to_string(w) + " " + std::to_string(h));
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(decode_rgb(path, w, h, decoded)) << path;
    EXPECT_EQ(decoded, rgb) << w << "x" << h;
    std::vector<uint8_t> read;
    int read_w = 0, read_h = 0;
    ASSERT_TRUE(png_read_rgb(path, read, read_w, read_h, error)) << error;
    EXPECT_EQ(read_w, w);
    EXPECT_EQ(read_h, h);
    EXPECT_EQ(read, rgb) << w << "x" << h;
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
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                          std::filesystem::directory_iterator()),
            1)
      << "the temporary file was left";
}

TEST(PngFile, ReadingSaysWhatIsWrong) {
  TempDir dir;
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  std::string error;
  EXPECT_FALSE(png_read_rgb(dir.path + "/missing.png", rgb, w, h, error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  const std::string text = dir.path + "/text.png";
  run_command("echo not a picture > " + quoted(text));
  EXPECT_FALSE(png_read_rgb(text, rgb, w, h, error));
  EXPECT_NE(error.find("cannot read " + text), std::string::npos) << error;
  const std::string grey = dir.path + "/grey.png";
  ASSERT_EQ(run_command("convert -size 4x4 xc:gray -depth 8 -type Grayscale " + quoted(grey)), 0);
  EXPECT_FALSE(png_read_rgb(grey, rgb, w, h, error));
  EXPECT_NE(error.find("not an 8-bit RGB"), std::string::npos) << error;
}

// A full disk is named as such, not as libpng's "Write Error".
TEST(PngFile, FullDiskIsSaidSo) {
  std::vector<uint8_t> rgb(64 * 64 * 3, 7);
  std::string error;
  // The temporary file is a link to /dev/full, where every write fails for want of room.
  TempDir dir;
  const std::string target = dir.path + "/x.png";
  std::filesystem::create_symlink("/dev/full", target + "." + std::to_string(getpid()) + ".part");
  EXPECT_FALSE(png_write_rgb(target, rgb.data(), 64, 64, error));
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
}
