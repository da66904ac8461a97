#pragma once
// Target patterns of the swarm and the pulse line that delays the pulse along the agents.
#include "math/kernel.h"
#include "swarm/swarm.h"

// The target modes; any other value leaves the targets alone.
constexpr int TARGET_SEEK = 0;
constexpr int TARGET_ORBIT = 1;

constexpr int SEEK_POINT_COUNT = 8;
constexpr int SEEK_COEFFICIENT_COUNT = 12 * SEEK_POINT_COUNT;

// Ring of pulse values, one slot per agent, written downwards from slot 3999.
extern float PulseLine[SWARM_SIZE];

struct PatternState {
  int pulse_index;                                  // the slot the next write fills
  float time;                                       // seconds, advanced by every call
  float seek_coefficients[SEEK_COEFFICIENT_COUNT];  // frequency/phase pairs, 12 per point
  bool seek_coefficients_drawn;
  Vec3 seek_points[SEEK_POINT_COUNT];  // this call's wandering points (mode 0)
};
extern PatternState g_patterns;

// Pushes the pulse into the pulse line trunc(300·dt + 1) times, then writes every target:
// mode 0 seeks the nearest of eight wandering points scaled by the delayed pulse, mode 1
// orbits on four points of a circle of radius 2.7; other modes leave the targets alone.
void swarm_retarget(int mode, float dt, float pulse);

// Back to the start state (ring zero, index 3999, clock 0, coefficients not drawn).
void patterns_reset();
