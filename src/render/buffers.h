#pragma once
#include <GL/gl.h>

#include <cstdint>

#include "math/kernel.h"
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
// Back to the start state (no names); the GL objects themselves are left alone.
void buffers_reset();
