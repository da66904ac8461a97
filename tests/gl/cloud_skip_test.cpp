// Skipped cloud draws and trimmed ones: frames drawn with whole draws skipped and only the
// points that can pass sent are the same bytes as frames drawn with every point of every
// draw, in the same (alpha) order and the same runs (one a group), over the whole show and
// at 1920x1080, in 1, 4 and 16 groups; at the edges of the bound a skipped draw would
// really have lit nothing and a trimmed one the same.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cloud/tree_order.h"
#include "render/buffers.h"
#include "render/cloud_draw.h"
#include "render/gl_entry.h"
#include "render/pictures.h"
#include "render/shaders.h"
#include "gl_queries.h"
#include "script/frame.h"
#include "script/frame_source.h"
#include "script/show_clock.h"
#include "script_picture_fixtures.h"

namespace {

std::vector<uint8_t> read_back() {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  std::vector<uint8_t> pixels(static_cast<size_t>(viewport[2]) * viewport[3] * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

size_t lit_bytes(const std::vector<uint8_t>& bytes) {
  size_t n = 0;
  for (uint8_t b : bytes) n += b != 0;
  return n;
}

// The show's frame set-up at time 0: the particle program, additive blending, black.
void use_frame_setup_at_time_zero() {
  gl.glUseProgram(MainParticle);
  const GLfloat time_zero[16] = {};
  gl.glUniformMatrix4fv(gl.glGetUniformLocation(MainParticle, "r"), 1, GL_FALSE, time_zero);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

class CloudSkip : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    shaders_reset();
    ASSERT_TRUE(shaders_init());
    while (glGetError() != GL_NO_ERROR) {
    }
    buffers_reset();
    ASSERT_TRUE(buffers_init());
    // The picture overlays draw over the particles in their windows: load the test's own
    // picture files so those frames are compared with the pictures in them.
    pictures_reset();
    ASSERT_TRUE(load_picture_fixtures());
    ASSERT_NE(PictureTextures[PICTURE_BUNNY], 0u);
    ASSERT_NE(PictureTextures[PICTURE_TEX], 0u);
  }
  void TearDown() override {
    cloud_skip_reset();
    g_cloud_upload_groups = CLOUD_UPLOAD_GROUPS_DEFAULT;
  }
};

// The compared frames of the steady 60 Hz clock: every 2 s, every half second through
// both picture windows (113 to 117 s, 190.8 to 195 s) and the last seconds, and the very
// last frame the show draws.
std::vector<int> compared_frames() {
  std::vector<int> frames;
  auto add = [&frames](int f) {
    if (frames.empty() || frames.back() < f) frames.push_back(f);
  };
  const auto frame_at = [](double seconds) {
    return static_cast<int>(std::lround(seconds * SHOW_SAMPLE_RATE / STEADY_FRAME_SAMPLES));
  };
  const int last = STEADY_SHOW_FRAMES + 1;  // the first frame past the end is still drawn
  std::vector<int> wanted;
  for (int f = 0; f < last; f += 120) wanted.push_back(f);
  for (int f = frame_at(113.0); f <= frame_at(117.0); f += 30) wanted.push_back(f);
  for (int f = frame_at(190.8); f < last; f += 30) wanted.push_back(f);
  wanted.push_back(last);
  std::sort(wanted.begin(), wanted.end());
  for (int f : wanted) add(f);
  return frames;
}

struct ShowPass {
  std::vector<uint64_t> hashes;
  size_t lit_frames = 0;
  uint64_t drawn = 0;
  uint64_t skipped = 0;
  uint64_t points_sent = 0;
};

ShowPass draw_show(const std::vector<int>& frames, bool skip) {
  ShowPass pass;
  cloud_skip_reset();
  g_cloud_skip.enabled = skip;
  show_state_fresh();
  int done = 0;
  for (int f : frames) {
    frames_advance_steady(done, f);
    frame_render(steady_raw_position(f));
    done = f + 1;
    const std::vector<uint8_t> pixels = read_back();
    pass.hashes.push_back(fnv1a(pixels));
    pass.lit_frames += lit_bytes(pixels) > 0;
  }
  pass.drawn = g_cloud_skip.drawn;
  pass.skipped = g_cloud_skip.skipped;
  pass.points_sent = g_cloud_skip.points_sent;
  return pass;
}

TEST_F(CloudSkip, WholeShowFramesAreTheSameBytesWithAndWithoutTheSkip) {
  const std::vector<int> frames = compared_frames();
  for (int group_count : {1, 4, 16}) {
    g_cloud_upload_groups = group_count;
    const ShowPass with_skip = draw_show(frames, true);
    const ShowPass without = draw_show(frames, false);

    ASSERT_EQ(with_skip.hashes.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
      EXPECT_EQ(with_skip.hashes[i], without.hashes[i])
          << group_count << " groups: frame " << frames[i] << " (" << frames[i] / 60.0
          << " s) differs";
    // The comparison means something: most frames show particles, draws were skipped, and
    // with the skip off every draw was made.
    EXPECT_GT(with_skip.lit_frames, frames.size() * 9 / 10);
    EXPECT_GT(with_skip.skipped, 0u);
    EXPECT_EQ(without.skipped, 0u);
    EXPECT_EQ(with_skip.drawn + with_skip.skipped, without.drawn);
    // The draws that remain were trimmed: fewer points than whole clouds.
    EXPECT_EQ(without.points_sent, without.drawn * CLOUD_POINTS);
    EXPECT_LT(with_skip.points_sent, with_skip.drawn * CLOUD_POINTS * 3 / 4);
    const double share =
        static_cast<double>(with_skip.skipped) / (with_skip.drawn + with_skip.skipped);
    const double points_share = static_cast<double>(with_skip.points_sent) / without.points_sent;
    const std::string suffix = "_" + std::to_string(group_count) + "_groups";
    RecordProperty("frames_compared", static_cast<int>(frames.size()));
    RecordProperty("skipped_per_mille" + suffix, static_cast<int>(std::lround(1000.0 * share)));
    RecordProperty("points_sent_per_mille" + suffix,
                   static_cast<int>(std::lround(1000.0 * points_share)));
    std::printf(
        "%d groups: %zu frames compared; %.1f %% of %llu draws skipped, %.1f %% of the points "
        "sent\n",
        group_count, frames.size(), 100.0 * share, static_cast<unsigned long long>(without.drawn),
        100.0 * points_share);
  }
}

// A 1920x1080 colour target of its own, bound with its viewport while it lives.
class FullHdTarget {
 public:
  FullHdTarget() {
    const GlOffscreen& gl_off = gl_offscreen();
    gl_off.glGenFramebuffers(1, &framebuffer_);
    gl_off.glGenRenderbuffers(1, &colour_);
    gl_off.glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    gl_off.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, WIDTH, HEIGHT);
    gl_off.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_off.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     colour_);
    complete_ = gl_off.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glGetIntegerv(GL_VIEWPORT, window_viewport_);
    glViewport(0, 0, WIDTH, HEIGHT);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
  }
  ~FullHdTarget() {
    const GlOffscreen& gl_off = gl_offscreen();
    gl_off.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_off.glDeleteFramebuffers(1, &framebuffer_);
    gl_off.glDeleteRenderbuffers(1, &colour_);
    glViewport(window_viewport_[0], window_viewport_[1], window_viewport_[2], window_viewport_[3]);
    glReadBuffer(GL_BACK);
  }
  bool complete() const { return complete_; }
  static constexpr int WIDTH = 1920;
  static constexpr int HEIGHT = 1080;

 private:
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  GLint window_viewport_[4] = {};
  bool complete_ = false;
};

TEST_F(CloudSkip, FullHdFramesAreTheSameBytesWithTrimmedDraws) {
  FullHdTarget target;
  ASSERT_TRUE(target.complete());
  // The swarm at its widest, the bunny's window, the camera closing in, the title strips,
  // the field's last seconds.
  std::vector<int> frames;
  for (double s : {70.0, 114.0, 160.0, 192.5, 195.0})
    frames.push_back(static_cast<int>(std::lround(s * SHOW_SAMPLE_RATE / STEADY_FRAME_SAMPLES)));
  for (int group_count : {1, 4, 16}) {
    g_cloud_upload_groups = group_count;
    const ShowPass trimmed = draw_show(frames, true);
    const ShowPass every_point = draw_show(frames, false);
    for (size_t i = 0; i < frames.size(); ++i)
      EXPECT_EQ(trimmed.hashes[i], every_point.hashes[i])
          << group_count << " groups: frame " << frames[i] << " (" << frames[i] / 60.0
          << " s) differs at 1920x1080";
    EXPECT_EQ(trimmed.lit_frames, frames.size());
    EXPECT_LT(trimmed.points_sent, every_point.points_sent / 2);
  }
}

// A small bright test cloud: 1024 points on a sphere of radius 0.05, red 0 with a red-less
// tint and time 0, so every point glints at full brightness; its alpha is chosen.
constexpr double TEST_CLOUD_RADIUS = 0.05;

std::vector<Vec3> test_cloud_points() {
  std::vector<Vec3> points(CLOUD_POINTS);
  for (int i = 0; i < CLOUD_POINTS; ++i) {
    const double z = 1.0 - (2.0 * i + 1.0) / CLOUD_POINTS;
    const double r = std::sqrt(1.0 - z * z);
    const double angle = 2.399963229728653 * i;  // the golden angle
    points[i] = Vec3{static_cast<float>(TEST_CLOUD_RADIUS * r * std::cos(angle)),
                     static_cast<float>(TEST_CLOUD_RADIUS * r * std::sin(angle)),
                     static_cast<float>(TEST_CLOUD_RADIUS * z)};
  }
  return points;
}

void upload_test_cloud(const std::vector<Vec3>& points, const std::vector<Vec4>& colours) {
  gl.glBindBuffer(GL_ARRAY_BUFFER, g_buffers.position);
  gl.glBufferSubData(GL_ARRAY_BUFFER, 0, CLOUD_POINTS * sizeof(Vec3), points.data());
  gl.glBindBuffer(GL_ARRAY_BUFFER, g_buffers.colour);
  gl.glBufferSubData(GL_ARRAY_BUFFER, 0, CLOUD_POINTS * sizeof(Vec4), colours.data());
}

TEST_F(CloudSkip, ADrawSkippedAtTheEdgeOfTheBoundLightsNothing) {
  const std::vector<Vec3> points = test_cloud_points();
  use_frame_setup_at_time_zero();

  // Each sweep moves the unscaled cloud along one camera axis across one limit of the
  // bound, in small steps: the four sides near the eye (depth 0.1, sprites at their size
  // cap) and on the focal plane (depth 0.5, sprites small), the near plane, the depth
  // where no sprite is bright enough, and the depth where every point is thinned out.
  struct Sweep {
    const char* name;
    int axis;     // 0 x, 1 y, 2 z
    double sign;  // which side of the axis
    double from, to;
    double depth;  // for sweeps along x or y
    float alpha;   // of every point
  };
  const Sweep sweeps[] = {
      {"right", 0, 1.0, 0.13, 0.20, 0.1, 0.0f},
      {"left", 0, -1.0, 0.13, 0.20, 0.1, 0.0f},
      {"top", 1, 1.0, 0.13, 0.22, 0.1, 0.0f},
      {"bottom", 1, -1.0, 0.13, 0.22, 0.1, 0.0f},
      {"right in focus", 0, 1.0, 0.55, 0.59, 0.5, 0.0f},
      {"top in focus", 1, 1.0, 0.55, 0.59, 0.5, 0.0f},
      {"near", 2, 1.0, 0.02, -0.08, 0.0, 0.0f},
      {"far from focus", 2, 1.0, 12.5, 15.0, 0.0, 0.0f},
      {"thinned out", 2, 1.0, 0.5, 0.7, 0.0, 0.05f},
  };
  constexpr int STEPS = 40;
  for (const Sweep& sweep : sweeps) {
    const std::vector<Vec4> colours(CLOUD_POINTS, Vec4{0.0f, 1.0f, 1.0f, sweep.alpha});
    upload_test_cloud(points, colours);
    const CloudBall ball = cloud_ball_of(points.data(), colours.data(), CLOUD_POINTS);
    const bool side = sweep.axis < 2;
    int skipped = 0, lit = 0, lit_beyond = 0;
    for (int step = 0; step <= STEPS; ++step) {
      const double v = sweep.sign * (sweep.from + (sweep.to - sweep.from) * step / STEPS);
      double at[3] = {0.0, 0.0, sweep.depth};
      at[sweep.axis] = v;
      const Mat4 instance = {{1, 0, 0, static_cast<float>(at[0]), 0, 1, 0,
                              static_cast<float>(at[1]), 0, 0, 1, static_cast<float>(at[2]), 0, 1,
                              1, 1}};
      glClear(GL_COLOR_BUFFER_BIT);
      cloud_draw(instance);
      const size_t bytes = lit_bytes(read_back());
      const bool skip = cloud_skip_decide(instance, ball);
      EXPECT_FALSE(skip && bytes > 0)
          << sweep.name << " at " << v << ": skipped, but lit " << bytes << " bytes";
      skipped += skip;
      lit += bytes > 0;
      // Every point's own clip position already beyond the side plane (|x| or |y| > w):
      // only the sprites' size can still bring light in.
      bool all_beyond = side;
      for (const Vec3& p : points) {
        const double f[3] = {p.x + at[0], p.y + at[1], p.z + at[2]};
        all_beyond = all_beyond && sweep.sign * f[sweep.axis] > f[2] + 0.0001;
      }
      lit_beyond += bytes > 0 && all_beyond;
    }
    // The sweep crosses the limit: some positions lit, some skipped.
    EXPECT_GT(lit, 0) << sweep.name;
    EXPECT_GT(skipped, 0) << sweep.name;
    // At the sides a bound without the sprites' reach would have skipped draws that
    // light pixels.
    if (side) {
      EXPECT_GT(lit_beyond, 0) << sweep.name;
    }
  }
}

// Draws trimmed at the edge of the bound: a cloud whose alphas spread over 0 to 1, moved in
// depth through the focal plane, towards the eye and far from it, drawn once trimmed and
// once whole; the two frames must be the same bytes at every step, while the trimmed draw
// sends anything from a few points to all of them. The same in 4 and 16 groups (bands of
// the sphere, each with its own ball and bound), whose runs go out in one call, trimmed
// or whole, also where sprites cross the screen's edge.
TEST_F(CloudSkip, ATrimmedDrawLightsTheSamePixelsAsTheWholeCloud) {
  const std::vector<Vec3> points = test_cloud_points();
  use_frame_setup_at_time_zero();
  constexpr int STEPS = 120;
  for (int group_count : {1, 4, 16}) {
    // Runs of consecutive points, each with the same spread of alphas in ascending order,
    // as the upload makes them: a bound cuts every run, so the runs go out apart.
    const int size = CLOUD_POINTS / group_count;
    std::vector<Vec4> colours(CLOUD_POINTS);
    std::vector<float> alphas(CLOUD_POINTS);
    for (int i = 0; i < CLOUD_POINTS; ++i) {
      // Denser towards 0, where the alpha test's bound lies out of focus.
      const double u = (i % size + 0.5) / size;
      alphas[i] = static_cast<float>(u * u * u);
      colours[i] = Vec4{0.0f, 1.0f, 1.0f, alphas[i]};
    }
    upload_test_cloud(points, colours);
    const CloudBall ball = cloud_ball_of(points.data(), colours.data(), CLOUD_POINTS);
    std::vector<CloudGroup> groups(group_count);
    for (int g = 0; g < group_count; ++g)
      groups[g] =
          CloudGroup{g * size, size, cloud_ball_of(&points[g * size], &colours[g * size], size)};
    uint64_t fewest = CLOUD_POINTS, most = 0;
    int lit = 0;
    for (int step = 0; step <= STEPS; ++step) {
      // Depth from 0.02 (near the eye, sprites crossing the screen's edge) through the
      // focal plane at 0.5 to 4.
      const double nearest = 0.02;
      const double depth =
          nearest + (4.0 - nearest) * std::pow(static_cast<double>(step) / STEPS, 2.0);
      const Mat4 instance = {
          {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, static_cast<float>(depth), 0, 1, 1, 1}};
      std::vector<uint8_t> frames[2];
      uint64_t sent[2] = {};
      for (int whole = 0; whole < 2; ++whole) {
        cloud_skip_reset();
        g_cloud_skip.enabled = whole == 0;
        glClear(GL_COLOR_BUFFER_BIT);
        cloud_draws_or_skip(&instance, 1, ball, groups.data(), group_count, alphas.data());
        frames[whole] = read_back();
        sent[whole] = g_cloud_skip.points_sent;
      }
      EXPECT_TRUE(frames[0] == frames[1])
          << group_count << " groups, depth " << depth << ": " << sent[0] << " points sent";
      EXPECT_EQ(sent[1], static_cast<uint64_t>(CLOUD_POINTS));
      fewest = std::min(fewest, sent[0]);
      most = std::max(most, sent[0]);
      lit += lit_bytes(frames[1]) > 0;
    }
    // The sweep covers draws trimmed to a few points, draws that keep nearly all (in focus
    // only the brightness cut trims the highest alphas) and lit frames.
    EXPECT_LT(fewest, 64u) << group_count;
    EXPECT_GT(most, static_cast<uint64_t>(CLOUD_POINTS) * 9 / 10) << group_count;
    EXPECT_GT(lit, STEPS / 2) << group_count;
  }
}

}  // namespace
