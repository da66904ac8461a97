#include "math/kernel.h"

#include <cmath>

// Every sum starts from 0 and adds its terms in index order, so that the result is the
// same bit pattern on every compiler that keeps IEEE single precision (no contraction).

void mat4_mul(Mat4& result, const Mat4& left, const Mat4& right) {
  const float* l = left.m;
  const float* r = right.m;
  float* out = result.m;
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
}

void quat_to_mat4(Mat4& result, const Quat& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  float* m = result.m;
  m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
  m[1] = 2.0f * x * y - 2.0f * z * w;
  m[2] = 2.0f * x * z + 2.0f * y * w;
  m[3] = 0.0f;
  m[4] = 2.0f * x * y + 2.0f * z * w;
  m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
  m[6] = 2.0f * y * z - 2.0f * x * w;
  m[7] = 0.0f;
  m[8] = 2.0f * x * z - 2.0f * y * w;
  m[9] = 2.0f * y * z + 2.0f * x * w;
  m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
  m[11] = 0.0f;
  m[12] = 0.0f;
  m[13] = 0.0f;
  m[14] = 0.0f;
  m[15] = 1.0f;
}

void vec3_normalize(Vec3& v) {
  float sum = 0.0f;
  sum += v.x * v.x;
  sum += v.y * v.y;
  sum += v.z * v.z;
  const float length = std::sqrt(sum);
  // The comparison is false for NaN as well, which takes the fallback.
  if (length > 0.0001f) {
    v.x /= length;
    v.y /= length;
    v.z /= length;
  } else {
    v.x = 1.0f;
    v.y = 0.0f;
    v.z = 0.0f;
  }
}

void vec3_orthogonalize(Vec3& v, const Vec3& axis) {
  float d = 0.0f;
  d += v.x * axis.x;
  d += v.y * axis.y;
  d += v.z * axis.z;
  v.x -= d * axis.x;
  v.y -= d * axis.y;
  v.z -= d * axis.z;
  vec3_normalize(v);
}

void vec3_blend(const Vec3& a, const Vec3& b, float t, Vec3& result) {
  const float u = 1.0f - t;
  // Component by component, each written before the next is read: result may alias a or b.
  result.x = t * a.x + u * b.x;
  result.y = t * a.y + u * b.y;
  result.z = t * a.z + u * b.z;
  vec3_normalize(result);
}
