#pragma once
// The four time-varying affine maps of the fractal point cloud.
#include "math/kernel.h"

constexpr int BRANCH_COUNT = 4;
// The branches' colours: red, green and blue of branch 0, then branch 1, ...
constexpr int BRANCH_COLOUR_COUNT = 3 * BRANCH_COUNT;

// Branch b: its own wandering rotation, then row scales and a translation shared by all four.
extern Mat4 BranchSet[BRANCH_COUNT];

// Fills BranchSet for time x and leaves rng_state at rng_next(SeedTable[k + 5]), k being
// the time key, ready for cloud_expand to draw the alphas.
void branch_update(float x);

// The pieces of branch_update: the time scale x · 2.7 · 4 (rounded once to single
// precision), and the update for an already scaled time, which reduces it into the table.
float branch_time_scale(float x);
void branch_update_scaled(float s);

// Back to the start state (all four matrices zero).
void branch_reset();
