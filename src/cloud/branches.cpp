#include "cloud/branches.h"

#include "math/random.h"

Mat4 BranchSet[BRANCH_COUNT];

namespace {
// Largest scaled time that is not reduced; keys up to 65436 + 11 stay inside SeedTable.
constexpr float BRANCH_PERIOD = 65436.0f;

// Row scale of key K and row j, from two steps of SeedTable[K + 3j].
float row_scale(int key, int row) {
  const uint32_t first = rng_next(SeedTable[key + 3 * row]);
  const uint32_t second = rng_next(first);
  return 0.875f - rng_unit(first) * rng_unit(second);
}

float unit_of_entry(int index) { return rng_unit(rng_next(SeedTable[index])); }
}  // namespace

float branch_time_scale(float x) {
  // Both products are taken in double and rounded once to single precision.
  return static_cast<float>(static_cast<double>(x) * 2.7 * 4.0);
}

void branch_update(float x) { branch_update_scaled(branch_time_scale(x)); }

void branch_update_scaled(float scaled) {
  const float s = time_wrap(scaled, BRANCH_PERIOD);
  const int k = static_cast<int>(s);
  const float f = s - static_cast<float>(k);
  const float g = 1.0f - f;

  float scale[3];
  float shift[3];
  for (int j = 0; j < 3; ++j) {
    scale[j] = g * row_scale(k, j) + f * row_scale(k + 1, j);
    shift[j] = (g * unit_of_entry(k + 2 * j) + f * unit_of_entry(k + 1 + 2 * j)) - 0.5f;
  }

  for (int b = 0; b < BRANCH_COUNT; ++b) {
    // Each branch runs 3.1 keys ahead of the previous one; the argument is formed in
    // double and rounded once, like the scaled time above.
    const float when = static_cast<float>(static_cast<double>(s) + 3.1 * static_cast<double>(b));
    Mat4& m = BranchSet[b];
    quat_to_mat4(m, wander_rotation(when));
    for (int j = 0; j < 3; ++j) {
      for (int c = 0; c < 4; ++c) m.m[4 * j + c] *= scale[j];
    }
    for (int j = 0; j < 3; ++j) {
      m.m[4 * j + 3] = shift[j];
      rng_state = rng_next(SeedTable[k + 1 + 2 * j]);
    }
  }
}

void branch_reset() {
  for (Mat4& m : BranchSet) {
    for (float& e : m.m) e = 0.0f;
  }
}
