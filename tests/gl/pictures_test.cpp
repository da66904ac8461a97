#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gl_queries.h"
#include "render/pictures.h"
#include "tga_header.h"

namespace {

namespace fs = std::filesystem;

// Pixel bytes of a picture in file order (blue, green, red, alpha; first stored row
// first), different in every channel, row and column so a swap or flip shows.
std::vector<unsigned char> picture_pixels(int width, int height, int seed) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int channel = 0; channel < 4; ++channel)
        pixels[(static_cast<size_t>(y) * width + x) * 4 + channel] =
            static_cast<unsigned char>(x * 7 + y * 13 + channel * 61 + seed + (x >> 5) * (y >> 4));
  return pixels;
}

// Writes an 18-byte header (uncompressed 32-bit true colour, bottom-up), then the first
// pixel_bytes of the pixels, then the trailer.
void write_picture(const char* name, const std::vector<unsigned char>& pixels, size_t pixel_bytes,
                   int stated_size, const std::string& trailer = "") {
  uint8_t header[TGA_HEADER_BYTES];
  tga_header(stated_size, stated_size, header);
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  out.write(reinterpret_cast<const char*>(pixels.data()),
            static_cast<std::streamsize>(pixel_bytes));
  out.write(trailer.data(), static_cast<std::streamsize>(trailer.size()));
}

int texture_level_width(int level) {
  GLint width = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
  return width;
}

GLint texture_parameter(GLenum name) {
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}

// Level 0 of the texture read back in BGRA order: row 0 is the row at t = 0.
std::vector<unsigned char> texture_base_level(GLuint texture, int size) {
  std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

class PictureTextureTest : public testing::Test {
 protected:
  void SetUp() override {
    pictures_reset();
    gl_errors_clear();
    previous_ = fs::current_path();
    char pattern[] = "/tmp/quenvarra-pictures.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
    pictures_reset();
  }

  // The picture was read pixel for pixel, with its full mipmap chain and final settings.
  static void expect_picture(GLuint texture, int size, const std::vector<unsigned char>& pixels,
                             const char* what) {
    ASSERT_NE(texture, 0u) << what;
    const std::vector<unsigned char> read = texture_base_level(texture, size);
    EXPECT_TRUE(read == pixels) << what << ": base level differs from the file's pixels";
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RGBA8) << what;
    int levels = 0;
    for (int level = 0; (size >> level) >= 1; ++level, ++levels)
      EXPECT_EQ(texture_level_width(level), size >> level) << what << " level " << level;
    EXPECT_EQ(levels, size == 1024 ? 11 : 10);

    // Level 1 is the box-filtered half: each texel the mean of a 2 by 2 block.
    std::vector<unsigned char> half(static_cast<size_t>(size / 2) * (size / 2) * 4);
    glGetTexImage(GL_TEXTURE_2D, 1, GL_BGRA, GL_UNSIGNED_BYTE, half.data());
    for (int probe : {0, 37, size / 2 - 1}) {
      for (int channel = 0; channel < 4; ++channel) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            sum += pixels[((static_cast<size_t>(2 * probe + dy)) * size + 2 * probe + dx) * 4 +
                          channel];
        const int texel = half[(static_cast<size_t>(probe) * (size / 2) + probe) * 4 + channel];
        EXPECT_NEAR(texel, sum / 4.0, 1.0) << what << " level 1 texel " << probe;
      }
    }
    EXPECT_EQ(texture_parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR) << what;
    EXPECT_EQ(texture_parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR) << what;
    EXPECT_EQ(texture_parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE) << what;
    EXPECT_EQ(texture_parameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE) << what;
  }

  // A texture that exists with the first settings but was never given an image.
  static void expect_empty_texture(GLuint texture, const char* what) {
    ASSERT_NE(texture, 0u) << what;
    glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(texture_level_width(0), 0) << what;
    EXPECT_EQ(texture_parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR) << what;
    EXPECT_EQ(texture_parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR) << what;
    EXPECT_EQ(texture_parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE) << what;
    EXPECT_EQ(texture_parameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE) << what;
  }

  fs::path previous_;
  fs::path dir_;
};

TEST_F(PictureTextureTest, BothPicturesLoadPixelForPixel) {
  const auto tex = picture_pixels(1024, 1024, 1);
  const auto bunny = picture_pixels(512, 512, 2);
  write_picture("TEX.tga", tex, tex.size(), 1024);
  write_picture("bunny.tga", bunny, bunny.size(), 512);

  pictures_init();
  ASSERT_NE(PictureTextures[PICTURE_TEX], PictureTextures[PICTURE_BUNNY]);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), PictureTextures[PICTURE_BUNNY]);  // left bound

  expect_picture(PictureTextures[PICTURE_TEX], 1024, tex, "TEX.tga");
  expect_picture(PictureTextures[PICTURE_BUNNY], 512, bunny, "bunny.tga");
}

TEST_F(PictureTextureTest, HeaderIsNotReadAndTrailerIsIgnored) {
  const auto tex = picture_pixels(1024, 1024, 3);
  const auto bunny = picture_pixels(512, 512, 4);
  // Headers that state another size; a bunny with an extension area and footer after it.
  write_picture("TEX.tga", tex, tex.size(), 16);
  std::string trailer(495, '\x11');
  trailer += std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0');
  write_picture("bunny.tga", bunny, bunny.size(), 300, trailer);

  pictures_init();
  expect_picture(PictureTextures[PICTURE_TEX], 1024, tex, "TEX.tga");
  expect_picture(PictureTextures[PICTURE_BUNNY], 512, bunny, "bunny.tga with trailer");
}

TEST_F(PictureTextureTest, ShortFileIsZeroWhereNothingWasRead) {
  const auto tex = picture_pixels(1024, 1024, 5);
  const auto bunny = picture_pixels(512, 512, 6);
  // The second picture would show the first one's bytes if the rest were not cleared.
  const size_t cuts[] = {0, 2048, 3001, bunny.size() - 1};
  for (size_t cut : cuts) {
    pictures_reset();
    write_picture("TEX.tga", tex, tex.size(), 1024);
    write_picture("bunny.tga", bunny, cut, 512);
    pictures_init();

    std::vector<unsigned char> expected(bunny.size(), 0);
    std::copy(bunny.begin(), bunny.begin() + static_cast<long>(cut), expected.begin());
    const std::string what = "bunny.tga cut after " + std::to_string(cut) + " pixel bytes";
    expect_picture(PictureTextures[PICTURE_BUNNY], 512, expected, what.c_str());
    expect_picture(PictureTextures[PICTURE_TEX], 1024, tex, "TEX.tga");
  }
}

TEST_F(PictureTextureTest, FileShorterThanItsHeaderGivesABlackPicture) {
  const auto bunny = picture_pixels(512, 512, 7);
  write_picture("bunny.tga", bunny, bunny.size(), 512);
  std::ofstream("TEX.tga", std::ios::binary).write("\0\0\2\0\0", 5);
  pictures_init();
  expect_picture(PictureTextures[PICTURE_TEX], 1024, std::vector<unsigned char>(1024 * 1024 * 4, 0),
                 "five-byte TEX.tga");
  expect_picture(PictureTextures[PICTURE_BUNNY], 512, bunny, "bunny.tga");
}

TEST_F(PictureTextureTest, MissingFileEndsTheLoadingSilently) {
  const auto tex = picture_pixels(1024, 1024, 8);
  const auto bunny = picture_pixels(512, 512, 9);

  // "TEX.tga" missing: its texture has no image and "bunny.tga" is never looked at.
  write_picture("bunny.tga", bunny, bunny.size(), 512);
  pictures_init();
  expect_empty_texture(PictureTextures[PICTURE_TEX], "missing TEX.tga");
  EXPECT_EQ(PictureTextures[PICTURE_BUNNY], 0u);

  // "bunny.tga" missing: "TEX.tga" loads, the bunny texture exists without an image.
  pictures_reset();
  fs::remove("bunny.tga");
  write_picture("TEX.tga", tex, tex.size(), 1024);
  pictures_init();
  expect_picture(PictureTextures[PICTURE_TEX], 1024, tex, "TEX.tga");
  expect_empty_texture(PictureTextures[PICTURE_BUNNY], "missing bunny.tga");
}

}  // namespace
