#pragma once
// The swarm: 4000 agents with a position, an orthonormal heading/up frame and a target.
#include "math/kernel.h"

constexpr int SWARM_SIZE = 4000;

// Structure of arrays; agent i is element i of each.
struct Swarm {
  Vec3 position[SWARM_SIZE];
  Vec3 heading[SWARM_SIZE];
  Vec3 up[SWARM_SIZE];
  Vec3 target[SWARM_SIZE];  // written only by swarm_retarget
};
extern Swarm g_swarm;

// Random start: positions in the cube −5..5, random orthonormal frames (36000 rand15 draws).
void swarm_init();
// Turns every agent towards its target and lays its up vector onto the surface of the
// given mode (1 sphere, 2 blobs, other none); weight scales the surface alignment.
void swarm_steer(int mode, float dt, float weight);
// Moves every agent along its heading at 3 units per second; beyond distance 128 an agent
// continues from the opposite point through the origin.
void swarm_advance(float dt);

// Back to the start state of a fresh process (all arrays zero).
void swarm_reset();
