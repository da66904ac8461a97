#include "swarm/swarm.h"

#include <cmath>

#include "math/random.h"
#include "swarm/surfaces.h"

Swarm g_swarm;

namespace {
float rand_unit_closed() { return static_cast<float>(rand15()) / 32767.0f; }
}  // namespace

void swarm_init() {
  for (int i = 0; i < SWARM_SIZE; ++i) {
    Vec3& p = g_swarm.position[i];
    Vec3& h = g_swarm.heading[i];
    Vec3& u = g_swarm.up[i];
    // Draw order per agent: position, heading, up on x, then on y, then on z.
    float* pc[3] = {&p.x, &p.y, &p.z};
    float* hc[3] = {&h.x, &h.y, &h.z};
    float* uc[3] = {&u.x, &u.y, &u.z};
    for (int axis = 0; axis < 3; ++axis) {
      const float r1 = rand_unit_closed();
      const float r2 = rand_unit_closed();
      const float r3 = rand_unit_closed();
      *pc[axis] = (r1 - 0.5f) * 10.0f;
      *hc[axis] = r2 - 0.5f;
      *uc[axis] = r3 - 0.5f;
    }
    vec3_normalize(h);
    vec3_normalize(u);
    vec3_orthogonalize(u, h);
  }
}

void swarm_steer(int mode, float dt, float weight) {
  blob_update(dt);
  const float turn = dt * 1.8f;
  for (int i = 0; i < SWARM_SIZE; ++i) {
    const Vec3& p = g_swarm.position[i];
    const Vec3& target = g_swarm.target[i];
    Vec3& heading = g_swarm.heading[i];
    Vec3& up = g_swarm.up[i];

    Vec3 towards{target.x - p.x, target.y - p.y, target.z - p.z};
    vec3_normalize(towards);
    vec3_blend(towards, heading, turn, heading);
    vec3_orthogonalize(up, heading);

    const float distance = surface_distance(p, mode);
    Vec3 normal;
    surface_normal(p, mode, normal);
    float closeness = 1.0f - std::fabs(distance);
    if (closeness < 0.0f) closeness = 0.0f;
    if (closeness > 1.0f) closeness = 1.0f;
    vec3_blend(normal, up, closeness * weight, up);
    vec3_orthogonalize(heading, up);
  }
}

void swarm_advance(float dt) {
  for (int i = 0; i < SWARM_SIZE; ++i) {
    const Vec3& h = g_swarm.heading[i];
    Vec3& p = g_swarm.position[i];
    p.x += h.x * dt * 3.0f;
    p.y += h.y * dt * 3.0f;
    p.z += h.z * dt * 3.0f;
    float length_squared = 0.0f;
    length_squared += p.x * p.x;
    length_squared += p.y * p.y;
    length_squared += p.z * p.z;
    if (length_squared > 16384.0f) {
      p.x = -p.x;
      p.y = -p.y;
      p.z = -p.z;
    }
  }
}

void swarm_reset() {
  for (int i = 0; i < SWARM_SIZE; ++i) {
    g_swarm.position[i] = Vec3{0.0f, 0.0f, 0.0f};
    g_swarm.heading[i] = Vec3{0.0f, 0.0f, 0.0f};
    g_swarm.up[i] = Vec3{0.0f, 0.0f, 0.0f};
    g_swarm.target[i] = Vec3{0.0f, 0.0f, 0.0f};
  }
}
