#pragma once
#include <GL/gl.h>

#include <cstdint>

#include "math/kernel.h"
#include "render/buffers_cull.h"
#include "render/start_failure.h"

constexpr int CLOUD_POINTS = 1024;
constexpr int PICTURE_QUAD_CORNERS = 4;

// The one vertex array and its three dynamic buffers (attribute locations 0, 1, 2).
struct RenderBuffers {
  GLuint vertex_array;
  GLuint position;  // 1024 × Vec3
  GLuint colour;    // 1024 × Vec4
  GLuint texcoord;  // 4 × 2 floats, the picture quad only
};
extern RenderBuffers g_buffers;

// Creates the vertex array and buffers. On a pending GL error returns false and, when
// asked, says so: "Init error" with the error's text.
bool buffers_init(StartFailure* failure = nullptr);
// Draws the current point cloud once with the given instance matrix (MainParticle must be current).
void cloud_draw(const Mat4& instance);
// Back to the start state (no names); the GL objects themselves are left alone.
void buffers_reset();

// Skipping the draws that cannot add to the picture (buffers_cull.h). On in the show;
// tests turn it off to compare frames drawn with and without it.
struct CloudSkip {
  bool enabled;
  uint64_t drawn;    // draws that reached cloud_draw since the last reset
  uint64_t skipped;  // draws left out
};
extern CloudSkip g_cloud_skip;
// Skipping on, counters zero.
void cloud_skip_reset();
// cloud_draw, unless the cloud in the ball adds nothing with this instance matrix.
void cloud_draw_unless_unseen(const Mat4& instance, const CloudBall& ball);
// The same for count draws in order, decided together first (cloud_draws_add_nothing).
void cloud_draws_unless_unseen(const Mat4* instances, int count, const CloudBall& ball);
