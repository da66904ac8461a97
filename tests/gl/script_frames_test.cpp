// The real frame path on the real display: determinism, fast-forward equivalence, the
// golden frames and the picture overlay read back.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "render/buffers.h"
#include "render/gl_entry.h"
#include "render/pictures.h"
#include "render/shaders.h"
#include "script/frame.h"
#include "script/frame_source.h"
#include "script/overlays.h"
#include "script_picture_fixtures.h"
#include "rgb_image.h"

namespace {

// Texture names loaded from the test's own picture files, kept across the suite.
GLuint g_fixture_textures[2] = {0, 0};

RgbImage read_frame() {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  RgbImage image;
  image.width = viewport[2];
  image.height = viewport[3];
  std::vector<uint8_t> bottom_up(static_cast<size_t>(image.width) * image.height * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
  image.pixels.resize(bottom_up.size());
  const size_t row = static_cast<size_t>(image.width) * 3;
  for (int y = 0; y < image.height; ++y)
    std::copy(bottom_up.begin() + (image.height - 1 - y) * row,
              bottom_up.begin() + (image.height - y) * row, image.pixels.begin() + y * row);
  return image;
}

// Renders frame `frame` of a steady 60 Hz run from a fresh show, drawing only the
// frames in [first_drawn, frame] and advancing through the earlier ones.
RgbImage render_steady(int frame, int first_drawn) {
  show_state_fresh();
  frames_advance_steady(0, first_drawn);
  for (int i = first_drawn; i <= frame; ++i) frame_render(steady_raw_position(i));
  return read_frame();
}

class ScriptFrames : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The show's own programs and a fresh vertex array, whatever ran before in this process.
    shaders_reset();
    ASSERT_TRUE(shaders_init());
    while (glGetError() != GL_NO_ERROR) {
    }
    buffers_reset();
    ASSERT_TRUE(buffers_init());
    if (g_fixture_textures[0] == 0) {
      pictures_reset();
      ASSERT_TRUE(load_picture_fixtures());
      g_fixture_textures[0] = PictureTextures[PICTURE_TEX];
      g_fixture_textures[1] = PictureTextures[PICTURE_BUNNY];
    }
  }
  void SetUp() override {
    PictureTextures[PICTURE_TEX] = g_fixture_textures[0];
    PictureTextures[PICTURE_BUNNY] = g_fixture_textures[1];
    ASSERT_NE(PictureTextures[PICTURE_BUNNY], 0u);
  }
};

size_t differing_bytes(const RgbImage& a, const RgbImage& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

uint64_t byte_sum(const RgbImage& image) {
  uint64_t sum = 0;
  for (uint8_t v : image.pixels) sum += v;
  return sum;
}

TEST_F(ScriptFrames, SameClockGivesByteIdenticalPixels) {
  const int frame = 720;  // 12 s, inside the first tremor
  const RgbImage first = render_steady(frame, frame);
  const RgbImage second = render_steady(frame, frame);
  ASSERT_EQ(first.pixels.size(), second.pixels.size());
  EXPECT_EQ(differing_bytes(first, second), 0u);
  EXPECT_GT(byte_sum(first), 0u) << "the frame is black";
}

TEST_F(ScriptFrames, SkippedFramesChangeNothingALaterFrameReads) {
  // Past 3450 samples the first agents are drawn; frames 0 to 7 cover it.
  const int frame = 7;
  const RgbImage all_drawn = render_steady(frame, 0);
  const RgbImage fast_forwarded = render_steady(frame, frame);
  EXPECT_EQ(differing_bytes(all_drawn, fast_forwarded), 0u);
  // A different clock gives a different frame: the comparison can fail.
  show_state_fresh();
  frames_advance_steady(0, frame);
  frame_render(steady_raw_position(frame) + 4410);
  EXPECT_GT(differing_bytes(all_drawn, read_frame()), 0u);
}

TEST_F(ScriptFrames, BunnyAtItsWidestCoversTheCentredRectangleOnly) {
  // A plain opaque white picture stands in for the bunny.
  GLuint white = 0;
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  std::vector<uint8_t> texels(64 * 64 * 4, 255);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  PictureTextures[PICTURE_BUNNY] = white;

  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  overlays_draw(114.8667f);
  const RgbImage image = read_frame();

  // The card leaves its blend factors, the particle program and its texture behind.
  GLint program = 0, source = 0, destination = 0, texture = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_BLEND_SRC_RGB, &source);
  glGetIntegerv(GL_BLEND_DST_RGB, &destination);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  EXPECT_EQ(static_cast<GLuint>(program), MainParticle);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  EXPECT_EQ(destination, GL_ONE);
  EXPECT_EQ(static_cast<GLuint>(texture), white);
  glDeleteTextures(1, &white);

  // Clip (−0.45, −0.8)–(0.45, 0.8) in pixels; image rows run top to bottom.
  const double x0 = 0.275 * image.width, x1 = 0.725 * image.width;
  const double y0 = 0.1 * image.height, y1 = 0.9 * image.height;
  size_t inside_wrong = 0, outside_wrong = 0, inside = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      const bool in = cx > x0 + 1 && cx < x1 - 1 && cy > y0 + 1 && cy < y1 - 1;
      const bool out = cx < x0 - 1 || cx > x1 + 1 || cy < y0 - 1 || cy > y1 + 1;
      const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 3];
      if (in) {
        ++inside;
        inside_wrong += p[0] != 255 || p[1] != 255 || p[2] != 255;
      } else if (out) {
        outside_wrong += p[0] != 0 || p[1] != 0 || p[2] != 0;
      }
    }
  EXPECT_GT(inside, 280000u);  // 540 by 540 less the margins
  EXPECT_EQ(inside_wrong, 0u);
  EXPECT_EQ(outside_wrong, 0u);

  // At the window's opening moment nothing is drawn at all.
  glClear(GL_COLOR_BUFFER_BIT);
  overlays_draw(113.2f);
  EXPECT_EQ(byte_sum(read_frame()), 0u);
}

TEST_F(ScriptFrames, FrameSetsAdditiveBlendingTheParticleProgramAndTheTime) {
  // The first frame draws no agent (agent_count 0) but the whole cloud field.
  show_state_fresh();
  frame_render(0);
  EXPECT_GT(byte_sum(read_frame()), 0u);

  show_state_fresh();
  glEnable(GL_CULL_FACE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  frame_render(44100);
  GLint program = 0, source = 0, destination = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_BLEND_SRC_RGB, &source);
  glGetIntegerv(GL_BLEND_DST_RGB, &destination);
  EXPECT_EQ(static_cast<GLuint>(program), MainParticle);
  EXPECT_EQ(source, GL_ONE);
  EXPECT_EQ(destination, GL_ONE);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

  // The time uniform holds the smoothed position in seconds: 28 × 44100 / 128 samples.
  auto get_uniform =
      reinterpret_cast<PFNGLGETUNIFORMFVPROC>(window_gl_proc_address("glGetUniformfv"));
  ASSERT_NE(get_uniform, nullptr);
  GLfloat r[16];
  get_uniform(MainParticle, gl.glGetUniformLocation(MainParticle, "r"), r);
  EXPECT_EQ(r[0], frame_time_uniform(9646));
  for (int i = 1; i < 16; ++i) EXPECT_EQ(r[i], 0.0f) << i;
}

// Golden frames: rendered at 60 Hz from the start, compared under a tolerance that
// absorbs rounding differences between driver builds but not a changed scene.
//   mean absolute difference per byte <= 1.0, and
//   at most 0.2 % of the bytes differ by more than 32.
// Regenerate with tests/golden/regenerate.sh (sets QUENVARRA_REGENERATE_GOLDENS=1).
struct GoldenMoment {
  const char* name;
  int frame;
};
const GoldenMoment GOLDEN_MOMENTS[] = {
    {"tremor_12s", 720},         {"blobs_70s", 4200},       {"orbit_95s", 5700},
    {"bunny_widest_114s", 6892}, {"closing_in_160s", 9600}, {"tex_strips_192s", 11550},
    {"blow_up_197s", 11850},
};

TEST_F(ScriptFrames, GoldenFrames) {
  const char* regenerate = std::getenv("QUENVARRA_REGENERATE_GOLDENS");
  const bool regenerating = regenerate && std::string(regenerate) == "1";
  const std::string dir = std::string(QUENVARRA_SOURCE_DIR) + "/tests/golden/";

  show_state_fresh();
  int next = 0;
  for (const GoldenMoment& moment : GOLDEN_MOMENTS) {
    SCOPED_TRACE(moment.name);
    frames_advance_steady(next, moment.frame);
    frame_render(steady_raw_position(moment.frame));
    next = moment.frame + 1;
    const RgbImage actual = read_frame();
    const std::string path = dir + moment.name + ".png";
    std::string error;
    if (regenerating) {
      // Stored in the repository: the smallest files zlib makes.
      EXPECT_TRUE(png_write_rgb(path, actual.pixels.data(), actual.width, actual.height, error, 9))
          << error;
      continue;
    }
    RgbImage golden;
    ASSERT_TRUE(png_read_rgb(path, golden.pixels, golden.width, golden.height, error))
        << error << ": run tests/golden/regenerate.sh";
    ASSERT_EQ(golden.width, actual.width);
    ASSERT_EQ(golden.height, actual.height);
    uint64_t total = 0;
    size_t large = 0;
    for (size_t i = 0; i < golden.pixels.size(); ++i) {
      const int d = std::abs(int(golden.pixels[i]) - int(actual.pixels[i]));
      total += d;
      large += d > 32;
    }
    const double mean = double(total) / golden.pixels.size();
    const double large_share = double(large) / golden.pixels.size();
    EXPECT_LE(mean, 1.0);
    EXPECT_LE(large_share, 0.002);
    if (mean > 1.0 || large_share > 0.002)
      png_write_rgb(std::string("golden-actual-") + moment.name + ".png", actual.pixels.data(),
                    actual.width, actual.height, error);
  }
}

}  // namespace
