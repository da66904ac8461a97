/*
 * Checks the vertex array and buffers that buffers_init makes, the way it reports a GL error it
 * finds pending, and the picture cloud_draw produces from them. The buffers, shaders, recorded
 * message boxes and GL error state are shared by the whole process, so the fixture resets them
 * before each test. Results are mostly read back from GL itself, through attribute and buffer
 * queries or the pixels of the frame, and compared with numbers worked out here.
 */
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gl_queries.h"
#include "recorded_message_box.h"
#include "render/buffers.h"
#include "render/cloud_draw.h"
#include "render/gl_entry.h"
#include "render/shaders.h"

namespace {

class VertexBuffers : public testing::Test {
 protected:
  // The GL errors are cleared last, so that one raised by the resets is gone too: buffers_init
  // fails when it finds an error pending.
  void SetUp() override {
    shaders_reset();
    buffers_reset();
    recorded_message_boxes_clear();
    gl_errors_clear();
  }
  void TearDown() override { gl_errors_clear(); }
};

TEST_F(VertexBuffers, LayoutOfTheThreeBuffers) {
  ASSERT_TRUE(buffers_init());
  EXPECT_TRUE(recorded_message_boxes().empty());

  GLint bound = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), g_buffers.vertex_array);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), g_buffers.texcoord);  // left bound

  // Sizes in bytes with 4-byte floats: 12288 is 1024 vertices of 3, 16384 is 1024 of 4, and 32 is
  // 4 pairs.
  const struct {
    GLuint location;
    GLuint buffer;
    GLint components;
    GLint bytes;
  } feeds[] = {
      {0, g_buffers.position, 3, 12288},
      {1, g_buffers.colour, 4, 16384},
      {2, g_buffers.texcoord, 2, 32},
  };
  const GlQueries& q = gl_queries();
  for (const auto& f : feeds) {
    GLint value = -1;
    q.glGetVertexAttribiv(f.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
    EXPECT_EQ(value, GL_TRUE) << f.location;
    q.glGetVertexAttribiv(f.location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
    EXPECT_EQ(value, f.components) << f.location;
    q.glGetVertexAttribiv(f.location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &value);
    EXPECT_EQ(value, GL_FLOAT) << f.location;
    q.glGetVertexAttribiv(f.location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &value);
    EXPECT_EQ(value, GL_FALSE) << f.location;
    q.glGetVertexAttribiv(f.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
    EXPECT_EQ(value, 0) << f.location;
    q.glGetVertexAttribiv(f.location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(static_cast<GLuint>(value), f.buffer) << f.location;

    // Size and usage can only be asked of the bound buffer. This replaces the binding buffers_init
    // left, which is why that one is checked before the loop; the attributes keep their own
    // buffers.
    gl.glBindBuffer(GL_ARRAY_BUFFER, f.buffer);
    q.glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &value);
    EXPECT_EQ(value, f.bytes) << f.location;
    q.glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &value);
    EXPECT_EQ(value, GL_DYNAMIC_DRAW) << f.location;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VertexBuffers, PendingErrorReportsInitErrorWithTheOldestCode) {
  const struct {
    const char* name;
    std::function<void()> raise;
    GLenum reported;
  } cases[] = {
      {"invalid enum", [] { glEnable(0xFFFF); }, GL_INVALID_ENUM},
      {"invalid value", [] { glLineWidth(-1.0f); }, GL_INVALID_VALUE},
      {"unknown program name", [] { gl.glUseProgram(0x7FFFFFF0u); }, GL_INVALID_VALUE},
      {"two errors, the older wins",
       [] {
         // GL holds on to the first error until it is read, so the invalid value from the line
         // width is reported and the later invalid enum is not.
         glLineWidth(-1.0f);
         glEnable(0xFFFF);
       },
       GL_INVALID_VALUE},
  };
  for (const auto& c : cases) {
    buffers_reset();
    recorded_message_boxes_clear();
    gl_errors_clear();
    c.raise();

    // Starts out empty, so a caption found afterwards must have come from buffers_init.
    StartFailure failure{};
    EXPECT_FALSE(buffers_init(&failure)) << c.name;
    // The renderer reports; the shell shows the box (show_init_test.cpp).
    EXPECT_TRUE(recorded_message_boxes().empty()) << c.name;
    ASSERT_NE(failure.caption, nullptr) << c.name;
    EXPECT_STREQ(failure.caption, "Init error") << c.name;
    EXPECT_STREQ(failure.text, reinterpret_cast<const char*>(gluErrorString(c.reported))) << c.name;
  }
}

// One point on the focal plane becomes a small sprite where the instance matrix puts it;
// the other points are too far out of focus to be drawn at all.
TEST_F(VertexBuffers, CloudDrawPlacesThePointCloudWithTheInstanceMatrix) {
  ASSERT_TRUE(shaders_init());
  ASSERT_TRUE(buffers_init());

  std::vector<float> positions(CLOUD_POINTS * 3, 0.0f);
  std::vector<float> colours(CLOUD_POINTS * 4, 1.0f);  // alpha 1: never emitted
  for (int i = 0; i < CLOUD_POINTS; ++i) positions[3 * i + 2] = 3.0f;
  positions[2] = 0.5f;  // point 0 on the focal plane
  colours[3] = 0.2f;    // and dense enough to be drawn
  gl.glBindBuffer(GL_ARRAY_BUFFER, g_buffers.position);
  gl.glBufferSubData(GL_ARRAY_BUFFER, 0, positions.size() * sizeof(float), positions.data());
  gl.glBindBuffer(GL_ARRAY_BUFFER, g_buffers.colour);
  gl.glBufferSubData(GL_ARRAY_BUFFER, 0, colours.size() * sizeof(float), colours.data());

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int width = viewport[2], height = viewport[3];
  std::vector<unsigned char> frame(static_cast<size_t>(width) * height * 4);

  gl.glUseProgram(MainParticle);
  for (float shift : {0.0f, 0.125f, -0.2f}) {
    // Rows 0 to 2: identity with the shift in x; row 3: a white tint.
    const Mat4 instance = {{1.0f, 0.0f, 0.0f, shift, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                            1.0f, 1.0f, 1.0f, 1.0f}};
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    cloud_draw(instance);

    // The values are only copied, never computed with, so exact equality is right. Equal order
    // also shows that the matrix goes up untransposed, with the shift still at element 3.
    float uploaded[16];
    gl_queries().glGetUniformfv(MainParticle, gl.glGetUniformLocation(MainParticle, "t"), uploaded);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(uploaded[i], instance.m[i]) << "element " << i;

    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    // With nothing lit these starting values would pass both position checks below, so the check
    // that lit is above 0 must stay.
    int lit = 0, min_x = width, max_x = -1;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // The first of the four bytes is red; the background is cleared to black and the tint is
        // white, so any red means the sprite. Rows come bottom up, which doesn't matter as only x
        // is measured.
        if (frame[(static_cast<size_t>(y) * width + x) * 4] == 0) continue;
        ++lit;
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
      }
    }
    // Clip x = shift over w = 0.5001, then to pixels.
    const float expected_x = (shift / 0.5001f + 1.0f) * 0.5f * width;
    // In a viewport 640 pixels wide, a shift of 0.125 gives 0.125 / 0.5001 = 0.24995, then 1.24995
    // * 0.5 * 640, about pixel 400; a shift of -0.2 lands near pixel 192. Up to 16 lit pixels,
    // within 2 columns either side, leave room for the sprite's own size and for rounding.
    EXPECT_GT(lit, 0) << "shift " << shift;
    EXPECT_LE(lit, 16) << "shift " << shift;
    EXPECT_GE(min_x, expected_x - 2.0f) << "shift " << shift;
    EXPECT_LE(max_x, expected_x + 2.0f) << "shift " << shift;
  }
  gl.glUseProgram(0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
