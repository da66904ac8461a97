/*
 * Answers how far a point lies from an attractor surface and which way is outward there, for one
 * point or a group. blob_update moves the three centres in g_blobs, and the queries only read
 * them, so an update has to come before the queries of its step. In blob mode a query first turns
 * the point into one weight per centre, then takes both the distance and the normal from those
 * weights.
 */
#include "swarm/surfaces.h"

#include <cmath>

#include "math/random.h"
#include "math/trig.h"

BlobState g_blobs;

namespace {
constexpr float SPHERE_RADIUS = 2.0f;
constexpr float BLOB_LEVEL = 1.3f;
// Keeps the division finite when a point sits on a centre: the weight there is 1 / 0.01 = 100.
constexpr float BLOB_SOFTENING = 0.01f;
constexpr float BLOB_AMPLITUDE = 2.5f;
constexpr float BLOB_PHASE_FACTOR = 3.0f;
// Large enough that the 1 − |distance| in swarm_steer clamps to zero, so without a surface no up
// vector is pulled towards a normal.
constexpr float NO_SURFACE_DISTANCE = 1000.0f;

// The differences p − c_i and their weights 1 / (|p − c_i|² + 0.01), shared by the
// distance and the normal.
struct BlobWeights {
  Vec3 delta[BLOB_COUNT];
  float weight[BLOB_COUNT];
};

void blob_weights(const Vec3& p, BlobWeights& out) {
  for (int i = 0; i < BLOB_COUNT; ++i) {
    const float* c = &g_blobs.centres[3 * i];
    const Vec3 delta{p.x - c[0], p.y - c[1], p.z - c[2]};
    float length_squared = 0.0f;
    length_squared += delta.x * delta.x;
    length_squared += delta.y * delta.y;
    length_squared += delta.z * delta.z;
    out.delta[i] = delta;
    out.weight[i] = 1.0f / (length_squared + BLOB_SOFTENING);
  }
}

float blob_distance(const BlobWeights& b) {
  // With all three centres at the origin this is sqrt((r² + 0.01) / 3) − 1.3, which is zero at r
  // of about 2.25. Centres that move apart stretch and split that shape.
  const float total = b.weight[0] + b.weight[1] + b.weight[2];
  return std::sqrt(1.0f / total) - BLOB_LEVEL;
}

// The direction in which the blended distance grows: Σ (p − c_i)·w_i², summed in order.
Vec3 blob_gradient(const BlobWeights& b) {
  Vec3 term[BLOB_COUNT];
  for (int i = 0; i < BLOB_COUNT; ++i) {
    // The derivative of a weight carries its square. The constant positive factors are left out
    // because the callers normalise the sum.
    const float w2 = b.weight[i] * b.weight[i];
    term[i] = Vec3{b.delta[i].x * w2, b.delta[i].y * w2, b.delta[i].z * w2};
  }
  return Vec3{term[0].x + term[1].x + term[2].x, term[0].y + term[1].y + term[2].y,
              term[0].z + term[1].z + term[2].z};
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
  // Drawn once and then kept: new numbers in mid-flight would make the centres jump.
  if (!g_blobs.coefficients_drawn) {
    g_blobs.coefficients_drawn = true;
    for (float& c : g_blobs.coefficients) c = rand15_unit();
  }
  const float* b = g_blobs.coefficients;
  for (int j = 0; j < 3 * BLOB_COUNT; ++j) {
    // Coordinate j owns the pair 2j and 2j + 1; j = 4, the y of the second blob, reads
    // coefficients 8 and 9.
    g_blobs.centres[j] =
        BLOB_AMPLITUDE * trig_sin(b[2 * j] * g_blobs.time + b[2 * j + 1] * BLOB_PHASE_FACTOR);
  }
}

float surface_distance(const Vec3& p, int mode) {
  if (mode == SURFACE_SPHERE) return length_of(p) - SPHERE_RADIUS;
  if (mode == SURFACE_BLOBS) {
    BlobWeights b;
    blob_weights(p, b);
    return blob_distance(b);
  }
  return NO_SURFACE_DISTANCE;
}

void surface_normal(const Vec3& p, int mode, Vec3& n) {
  if (mode == SURFACE_SPHERE) {
    // The sphere is centred on the origin, so the position itself points outward.
    n = p;
  } else if (mode == SURFACE_BLOBS) {
    BlobWeights b;
    blob_weights(p, b);
    n = blob_gradient(b);
  } else {
    n = Vec3{0.0f, 0.0f, 0.0f};
  }
  vec3_normalize(n);
}

void surface_query(const Vec3& p, int mode, float& distance, Vec3& n) {
  surface_query_many(&p, 1, mode, &distance, &n);
}

void surface_query_many(const Vec3* p, int count, int mode, float* distance, Vec3* n) {
  // Only full groups recurse, and just one level deep, since a count of 16 fails this test. Of 40
  // points, two groups of 16 go this way and the last 8 fall through to the code below.
  while (count > SURFACE_GROUP_MAX) {
    surface_query_many(p, SURFACE_GROUP_MAX, mode, distance, n);
    p += SURFACE_GROUP_MAX;
    distance += SURFACE_GROUP_MAX;
    n += SURFACE_GROUP_MAX;
    count -= SURFACE_GROUP_MAX;
  }
  if (mode == SURFACE_BLOBS) {
    // Step by step over the group, so the divisions of neighbouring points overlap.
    BlobWeights b[SURFACE_GROUP_MAX];
    for (int i = 0; i < count; ++i) blob_weights(p[i], b[i]);
    for (int i = 0; i < count; ++i) distance[i] = blob_distance(b[i]);
    for (int i = 0; i < count; ++i) n[i] = blob_gradient(b[i]);
    for (int i = 0; i < count; ++i) vec3_normalize(n[i]);
  } else if (mode == SURFACE_SPHERE) {
    for (int i = 0; i < count; ++i) distance[i] = length_of(p[i]) - SPHERE_RADIUS;
    for (int i = 0; i < count; ++i) {
      n[i] = p[i];
      vec3_normalize(n[i]);
    }
  } else {
    for (int i = 0; i < count; ++i) {
      distance[i] = NO_SURFACE_DISTANCE;
      n[i] = Vec3{1.0f, 0.0f, 0.0f};  // the zero vector, normalised
    }
  }
}

// Clearing the flag makes the next blob_update draw new coefficients; until then all three centres
// lie at the origin.
void blobs_reset() {
  for (float& c : g_blobs.centres) c = 0.0f;
  for (float& c : g_blobs.coefficients) c = 0.0f;
  g_blobs.time = 0.0f;
  g_blobs.coefficients_drawn = false;
}
