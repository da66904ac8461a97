#pragma once
// The invisible attractor surfaces: a sphere of radius 2 (mode 1) and a smooth blend of
// three moving blobs (mode 2); any other mode is no surface.
#include "math/kernel.h"

// The surface modes; any other value is no surface.
constexpr int SURFACE_NONE = 0;
constexpr int SURFACE_SPHERE = 1;
constexpr int SURFACE_BLOBS = 2;

constexpr int BLOB_COUNT = 3;
constexpr int BLOB_COEFFICIENT_COUNT = 18;

struct BlobState {
  float centres[3 * BLOB_COUNT];               // c0.x, c0.y, c0.z, c1.x, ...
  float coefficients[BLOB_COEFFICIENT_COUNT];  // per coordinate: frequency, phase / 3
  float time;                                  // seconds, advanced by every update
  bool coefficients_drawn;
};
extern BlobState g_blobs;

// Advances the blob clock and moves the centres; the first call draws the 18 coefficients
// from rand15, whatever mode the show is in.
void blob_update(float dt);
// Approximate signed distance to the surface (negative inside); 1000 for no surface.
float surface_distance(const Vec3& p, int mode);
// Outward unit normal at p; (1, 0, 0) where there is none.
void surface_normal(const Vec3& p, int mode, Vec3& n);
// Both queries at once, with the same results; the blob weights are computed only once.
void surface_query(const Vec3& p, int mode, float& distance, Vec3& n);
// The same for a group of points, one result each; taken SURFACE_GROUP_MAX at a time.
constexpr int SURFACE_GROUP_MAX = 16;
void surface_query_many(const Vec3* p, int count, int mode, float* distance, Vec3* n);

// Back to the start state (clock 0, centres zero, coefficients not drawn).
void blobs_reset();
