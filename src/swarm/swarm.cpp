/*
 * Flies the swarm: swarm_init draws random positions and frames, swarm_steer turns the frames, and
 * swarm_advance moves the positions along the headings. Steering reads positions and targets but
 * changes only heading and up, so within a step the agents can be handled in any grouping. It also
 * moves the blobs itself before it queries the surface.
 */
#include "swarm/swarm.h"

#include <cmath>

#include "math/random.h"
#include "swarm/surfaces.h"

Swarm g_swarm;

namespace {
constexpr int STEER_GROUP = 8;
static_assert(STEER_GROUP <= SURFACE_GROUP_MAX, "one surface query per group");
static_assert(SWARM_SIZE % STEER_GROUP == 0, "the groups cover the swarm exactly");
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
      // Named locals fix the order of the draws; calls inside one expression could be evaluated in
      // another order and give a different swarm.
      const float r1 = rand15_unit();
      const float r2 = rand15_unit();
      const float r3 = rand15_unit();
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
  // Runs in every mode, so the blob clock and the first random draw do not depend on when the
  // blobs become the active surface.
  blob_update(dt);
  // The blend weight towards the target, 0.03 for a step of 1/60 s.
  const float turn = dt * 1.8f;
  // Agents do not interact, so a small group is taken through the steps together: the
  // square roots and divisions of neighbouring agents then overlap instead of queueing
  // behind one another. Each agent still sees exactly its own sequence of operations.
  for (int base = 0; base < SWARM_SIZE; base += STEER_GROUP) {
    const Vec3* p = &g_swarm.position[base];
    const Vec3* target = &g_swarm.target[base];
    Vec3* heading = &g_swarm.heading[base];
    Vec3* up = &g_swarm.up[base];
    Vec3 towards[STEER_GROUP];
    Vec3 normal[STEER_GROUP];
    float closeness[STEER_GROUP];

    for (int a = 0; a < STEER_GROUP; ++a) {
      towards[a] = Vec3{target[a].x - p[a].x, target[a].y - p[a].y, target[a].z - p[a].z};
      vec3_normalize(towards[a]);
    }
    for (int a = 0; a < STEER_GROUP; ++a) vec3_blend(towards[a], heading[a], turn, heading[a]);
    // The turn has moved heading, so up must be squared against it before the surface step uses
    // up.
    for (int a = 0; a < STEER_GROUP; ++a) vec3_orthogonalize(up[a], heading[a]);
    float distance[STEER_GROUP];
    surface_query_many(p, STEER_GROUP, mode, distance, normal);
    for (int a = 0; a < STEER_GROUP; ++a) {
      // Full alignment on the surface, fading to none one unit away on either side: a distance of
      // 0.25 or −0.25 gives 0.75.
      float c = 1.0f - std::fabs(distance[a]);
      if (c < 0.0f) c = 0.0f;
      if (c > 1.0f) c = 1.0f;
      closeness[a] = c;
    }
    for (int a = 0; a < STEER_GROUP; ++a)
      vec3_blend(normal[a], up[a], closeness[a] * weight, up[a]);
    // The blend has tilted up, so the frame is squared again with the roles swapped: up is now the
    // reference for heading.
    for (int a = 0; a < STEER_GROUP; ++a) vec3_orthogonalize(heading[a], up[a]);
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
    // 16384 is 128², which saves the square root. The heading is kept, so an agent leaving at x =
    // 128.02 along +x reappears at −128.02 and flies inwards.
    if (length_squared > 16384.0f) {
      p.x = -p.x;
      p.y = -p.y;
      p.z = -p.z;
    }
  }
}

// Zero vectors form no frame, so swarm_init has to run before the agents fly again.
void swarm_reset() {
  for (int i = 0; i < SWARM_SIZE; ++i) {
    g_swarm.position[i] = Vec3{0.0f, 0.0f, 0.0f};
    g_swarm.heading[i] = Vec3{0.0f, 0.0f, 0.0f};
    g_swarm.up[i] = Vec3{0.0f, 0.0f, 0.0f};
    g_swarm.target[i] = Vec3{0.0f, 0.0f, 0.0f};
  }
}
