#pragma once
// The two deterministic generators, the seed table and wandering rotations.
#include <cstdint>
#include "math/kernel.h"

constexpr int SEED_TABLE_SIZE = 65536;

extern uint32_t rng_state;                   // the shape generator's state, 0 at start
extern uint32_t SeedTable[SEED_TABLE_SIZE];  // filled once by seed_table_fill

uint32_t rng_next(uint32_t s);  // pure step function
float rng_unit(uint32_t s);     // ((s >> 8) mod 65535) / 65536
// The swarm generator's state, read and set whole by snapshots of the show.
uint32_t rand15_state_get();
void rand15_state_set(uint32_t state);
int rand15();                   // the swarm's generator, 0..32767, own state starting at 1
// The swarm generator's unit value: rand15() / 32767, in [0, 1].
float rand15_unit();
// count values of rand15_unit() in the order successive calls would give them.
void rand15_units(float* units, int count);
void seed_table_fill();
Quat random_quat(float phase);
Quat wander_rotation(float time);
// wander_rotation for each of count times, with the same results and the same rng_state
// left behind as calling it for each in order. The steps run over a few rotations at a
// time, so their square roots and divisions overlap.
void wander_rotations(const float* times, int count, Quat* rotations);

// Reduces a time key range the way the wandering paths do: while t exceeds period,
// subtract period in single precision, so a result above 0 lies in (0, period].
// Times the paths never see are mapped safely: negative, NaN and infinite times give 0,
// and times from 2^24 on (where the subtraction no longer changes t) use the exact
// remainder instead of the endless loop.
float time_wrap(float t, float period);

// Back to the start state of a fresh process (rng_state 0, rand15 state 1, table zero).
void random_reset();
