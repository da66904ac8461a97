#pragma once
// Vector, quaternion and row-major matrix kernel. Single precision throughout;
// every routine writes into caller-provided storage and allocates nothing.
//
// Every sum starts from 0 and adds its terms in index order, so the result is the same
// bit pattern wherever IEEE single precision is kept (no contraction, no fast-math).
// The product and the three vector operations are defined here, inline: the cloud and
// the swarm call them tens of thousands of times per frame.
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct Vec3 {
  float x, y, z;
};
struct Vec4 {
  float x, y, z, w;
};  // colours: r, g, b, alpha
struct Quat {
  float x, y, z, w;
};  // w is the scalar part
struct Mat4 {
  float m[16];
};  // row r, column c at index 4r + c

// result = left · right; result must be distinct from both operands.
inline void mat4_mul(Mat4& result, const Mat4& left, const Mat4& right) {
  const float* l = left.m;
  const float* r = right.m;
  // Gathered locally first: with no possible overlap between the result and the operands
  // the compiler computes the four columns of a row side by side, each in the same order.
  float out[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      sum += l[4 * i + 0] * r[0 + j];
      sum += l[4 * i + 1] * r[4 + j];
      sum += l[4 * i + 2] * r[8 + j];
      sum += l[4 * i + 3] * r[12 + j];
      out[4 * i + j] = sum;
    }
  }
  for (int k = 0; k < 16; ++k) result.m[k] = out[k];
}

// Rotation matrix of a unit quaternion (row 3 = 0, 0, 0, 1).
void quat_to_mat4(Mat4& result, const Quat& q);

// Divide by the length when it exceeds 0.0001, otherwise (and for NaN) become (1, 0, 0).
inline void vec3_normalize(Vec3& v) {
  float sum = 0.0f;
  sum += v.x * v.x;
  sum += v.y * v.y;
  sum += v.z * v.z;
  const float length = std::sqrt(sum);
  // The comparison is false for NaN as well, which takes the fallback.
  if (length > 0.0001f) {
#if defined(__SSE2__)
    // The three quotients in one vector division: each lane is the same IEEE quotient as
    // the scalar one, and the divider, which the swarm's normalisations keep busy, is
    // used once instead of three times.
    const __m128 quotient = _mm_div_ps(_mm_set_ps(0.0f, v.z, v.y, v.x), _mm_set1_ps(length));
    alignas(16) float q[4];
    _mm_store_ps(q, quotient);
    v.x = q[0];
    v.y = q[1];
    v.z = q[2];
#else
    v.x /= length;
    v.y /= length;
    v.z /= length;
#endif
  } else {
    v.x = 1.0f;
    v.y = 0.0f;
    v.z = 0.0f;
  }
}

// Remove v's component along axis (taken as is), then normalise.
inline void vec3_orthogonalize(Vec3& v, const Vec3& axis) {
  float d = 0.0f;
  d += v.x * axis.x;
  d += v.y * axis.y;
  d += v.z * axis.z;
  v.x -= d * axis.x;
  v.y -= d * axis.y;
  v.z -= d * axis.z;
  vec3_normalize(v);
}

// result = normalised t·a + (1 − t)·b; result may alias a or b.
inline void vec3_blend(const Vec3& a, const Vec3& b, float t, Vec3& result) {
  const float u = 1.0f - t;
  // Component by component, each written before the next is read.
  result.x = t * a.x + u * b.x;
  result.y = t * a.y + u * b.y;
  result.z = t * a.z + u * b.z;
  vec3_normalize(result);
}
