/*
 * Turns a quaternion into a row-major matrix that rotates column vectors; q must already have unit
 * length, as nothing here normalises it.
 */
#include "math/kernel.h"

// The product and the vector operations are inline in the header.

void quat_to_mat4(Mat4& result, const Quat& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  float* m = result.m;
  m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
  // A quarter turn about z (z = w = 0.7071) gives about -1 here and 1 in m[4].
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
