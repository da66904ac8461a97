#include "swarm/surfaces.h"

#include <cmath>

#include "math/random.h"

BlobState g_blobs;

namespace {
constexpr float SPHERE_RADIUS = 2.0f;
constexpr float BLOB_LEVEL = 1.3f;
constexpr float BLOB_SOFTENING = 0.01f;
constexpr float BLOB_AMPLITUDE = 2.5f;
constexpr float BLOB_PHASE_FACTOR = 3.0f;
constexpr float NO_SURFACE_DISTANCE = 1000.0f;

// The difference p − c_i and its weight 1 / (|p − c_i|² + 0.01).
float blob_weight(const Vec3& p, int i, Vec3& delta) {
  const float* c = &g_blobs.centres[3 * i];
  delta = Vec3{p.x - c[0], p.y - c[1], p.z - c[2]};
  float length_squared = 0.0f;
  length_squared += delta.x * delta.x;
  length_squared += delta.y * delta.y;
  length_squared += delta.z * delta.z;
  return 1.0f / (length_squared + BLOB_SOFTENING);
}

float length_of(const Vec3& v) {
  float sum = 0.0f;
  sum += v.x * v.x;
  sum += v.y * v.y;
  sum += v.z * v.z;
  return std::sqrt(sum);
}
}  // namespace

void blob_update(float dt) {
  g_blobs.time += dt;
  if (!g_blobs.coefficients_drawn) {
    g_blobs.coefficients_drawn = true;
    for (float& c : g_blobs.coefficients) c = static_cast<float>(rand15()) / 32767.0f;
  }
  const float* b = g_blobs.coefficients;
  for (int j = 0; j < 3 * BLOB_COUNT; ++j) {
    g_blobs.centres[j] =
        BLOB_AMPLITUDE * std::sin(b[2 * j] * g_blobs.time + b[2 * j + 1] * BLOB_PHASE_FACTOR);
  }
}

float surface_distance(const Vec3& p, int mode) {
  if (mode == 1) return length_of(p) - SPHERE_RADIUS;
  if (mode == 2) {
    Vec3 delta;
    float total = blob_weight(p, 0, delta);
    total += blob_weight(p, 1, delta);
    total += blob_weight(p, 2, delta);
    return std::sqrt(1.0f / total) - BLOB_LEVEL;
  }
  return NO_SURFACE_DISTANCE;
}

void surface_normal(const Vec3& p, int mode, Vec3& n) {
  if (mode == 1) {
    n = p;
  } else if (mode == 2) {
    // The gradient direction of the blended distance: Σ (p − c_i)·w_i², summed in order.
    Vec3 term[BLOB_COUNT];
    for (int i = 0; i < BLOB_COUNT; ++i) {
      Vec3 delta;
      const float w = blob_weight(p, i, delta);
      const float w2 = w * w;
      term[i] = Vec3{delta.x * w2, delta.y * w2, delta.z * w2};
    }
    const Vec3 g{term[0].x + term[1].x + term[2].x, term[0].y + term[1].y + term[2].y,
                 term[0].z + term[1].z + term[2].z};
    n = g;
  } else {
    n = Vec3{0.0f, 0.0f, 0.0f};
  }
  vec3_normalize(n);
}

void blobs_reset() {
  for (float& c : g_blobs.centres) c = 0.0f;
  for (float& c : g_blobs.coefficients) c = 0.0f;
  g_blobs.time = 0.0f;
  g_blobs.coefficients_drawn = false;
}
