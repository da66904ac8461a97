#include "math/random.h"

#include <cmath>

#include "math/trig.h"
uint32_t rng_state = 0;
uint32_t SeedTable[SEED_TABLE_SIZE];

namespace {
uint32_t rand15_state = 1;

// The fixed parts 0.25·sin(i + phase/8) of random_quat, kept for the last phase asked
// for: every caller passes the same phase, and these sines were most of the cost of a
// wandering rotation. The values are computed exactly as on every call.
struct PhaseTerms {
  bool valid;
  float phase;
  float terms[4];
};
PhaseTerms phase_terms = {};

const float* phase_terms_for(float phase) {
  if (!phase_terms.valid || !(phase_terms.phase == phase)) {
    for (int i = 0; i < 4; ++i) {
      const float angle = static_cast<float>(i) + phase / 8.0f;
      phase_terms.terms[i] = 0.25f * trig_sin(angle);
    }
    phase_terms.phase = phase;
    phase_terms.valid = true;
  }
  return phase_terms.terms;
}

// Advances rng_state once and returns the unit value of the new state.
float rng_draw() {
  rng_state = rng_next(rng_state);
  return rng_unit(rng_state);
}
}  // namespace

uint32_t rng_next(uint32_t s) {
  const uint32_t stepped = s * 214013u + 2531011u;  // wraps mod 2^32
  // The second reduction (mod 2^32 − 1) only changes the all-ones state.
  return stepped == 0xFFFFFFFFu ? 0u : stepped;
}

float rng_unit(uint32_t s) {
  // Exact: the numerator fits in 16 bits and the divisor is a power of two.
  return static_cast<float>((s >> 8) % 65535u) / 65536.0f;
}

uint32_t rand15_state_get() { return rand15_state; }
void rand15_state_set(uint32_t state) { rand15_state = state; }

int rand15() {
  rand15_state = rand15_state * 214013u + 2531011u;
  return static_cast<int>((rand15_state >> 16) & 32767u);
}

float rand15_unit() { return static_cast<float>(rand15()) / 32767.0f; }

void rand15_units(float* units, int count) {
  for (int i = 0; i < count; ++i) units[i] = rand15_unit();
}

void seed_table_fill() {
  for (int i = 0; i < SEED_TABLE_SIZE; ++i) {
    rng_state = rng_next(rng_state);
    SeedTable[i] = rng_state;
  }
}

Quat random_quat(float phase) {
  const float* terms = phase_terms_for(phase);
  float c[4];
  for (int i = 0; i < 4; ++i) {
    const float unit = rng_draw();
    c[i] = terms[i] + (unit - 0.5f);
  }
  float length_squared = c[0] * c[0];
  length_squared += c[1] * c[1];
  length_squared += c[2] * c[2];
  length_squared += c[3] * c[3];
  const float inverse = 1.0f / std::sqrt(length_squared);
  return Quat{c[0] * inverse, c[1] * inverse, c[2] * inverse, c[3] * inverse};
}

float time_wrap(float t, float period) {
  // Comparisons with NaN are false, so NaN lands here too.
  if (!(t >= 0.0f) || std::isinf(t)) return 0.0f;
  if (t < 16777216.0f) {
    // Below 2^24 each subtraction is exact, so this runs at most 256 times.
    while (t > period) t -= period;
    return t;
  }
  // Same value the subtraction would reach if it were exact; a whole multiple of the
  // period stops at the period itself, as the loop does.
  const float rest = std::fmod(t, period);
  return rest == 0.0f ? period : rest;
}

namespace {
constexpr int ROTATIONS_AT_ONCE = 8;

// random_quat's steps for a group, each lane from its own generator state, which is left
// advanced by the four draws.
void random_quats(uint32_t* states, int count, const float* terms, Quat* out) {
  float c[4][ROTATIONS_AT_ONCE];
  for (int i = 0; i < 4; ++i) {
    for (int a = 0; a < count; ++a) {
      states[a] = rng_next(states[a]);
      c[i][a] = terms[i] + (rng_unit(states[a]) - 0.5f);
    }
  }
  for (int a = 0; a < count; ++a) {
    float length_squared = c[0][a] * c[0][a];
    length_squared += c[1][a] * c[1][a];
    length_squared += c[2][a] * c[2][a];
    length_squared += c[3][a] * c[3][a];
    const float inverse = 1.0f / std::sqrt(length_squared);
    out[a] = Quat{c[0][a] * inverse, c[1][a] * inverse, c[2][a] * inverse, c[3][a] * inverse};
  }
}
}  // namespace

void wander_rotations(const float* times, int count, Quat* rotations) {
  const float* terms = phase_terms_for(0.5f);
  for (int base = 0; base < count; base += ROTATIONS_AT_ONCE) {
    const int n = count - base < ROTATIONS_AT_ONCE ? count - base : ROTATIONS_AT_ONCE;
    int key[ROTATIONS_AT_ONCE];
    float fraction[ROTATIONS_AT_ONCE];
    for (int a = 0; a < n; ++a) {
      float t = time_wrap(times[base + a], 65535.0f);
      // Key 65535 would need the blend partner 65536, one past the table: the period
      // wraps it to key 0, the same place the reduction sends 65535 + anything small.
      if (t >= 65535.0f) t = 0.0f;
      key[a] = static_cast<int>(t);
      fraction[a] = t - static_cast<float>(key[a]);
    }
    uint32_t states[ROTATIONS_AT_ONCE];
    Quat from[ROTATIONS_AT_ONCE], to[ROTATIONS_AT_ONCE];
    for (int a = 0; a < n; ++a) states[a] = SeedTable[key[a]];
    random_quats(states, n, terms, from);
    for (int a = 0; a < n; ++a) states[a] = SeedTable[key[a] + 1];
    random_quats(states, n, terms, to);
    rng_state = states[n - 1];
    for (int a = 0; a < n; ++a) {
      const Quat& qa = from[a];
      const Quat& qb = to[a];
      const float f = fraction[a];
      const float g = 1.0f - f;
      Quat q{g * qa.x + f * qb.x, g * qa.y + f * qb.y, g * qa.z + f * qb.z, g * qa.w + f * qb.w};
      float length_squared = q.x * q.x;
      length_squared += q.y * q.y;
      length_squared += q.z * q.z;
      length_squared += q.w * q.w;
      const float inverse = 1.0f / std::sqrt(length_squared);
      q.x *= inverse;
      q.y *= inverse;
      q.z *= inverse;
      q.w *= inverse;
      rotations[base + a] = q;
    }
  }
}

Quat wander_rotation(float time) {
  Quat q;
  wander_rotations(&time, 1, &q);
  return q;
}

void random_reset() {
  rng_state = 0;
  rand15_state = 1;
  phase_terms = PhaseTerms{};
  for (int i = 0; i < SEED_TABLE_SIZE; ++i) SeedTable[i] = 0;
}
