#include "script/frame.h"

#include <cstdint>

#include "knobs/knob_bank.h"
#include "script/branch_colours.h"
#include "script/show_clock.h"
#include "script/show_script.h"

ClockState g_clock = {0, 0};

void clock_reset() { g_clock = ClockState{0, 0}; }

namespace {

// Beyond the 32-bit range only after a stall of about half an hour (a suspended machine);
// held at the range's ends there instead of overflowing.
int32_t saturate_to_int32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t clock_follow(int32_t raw) {
  // Underdamped integer follower; C++ division truncates toward zero as required. The
  // sum is formed in 64 bits, so every result that fits 32 bits is exactly as before.
  const int64_t step = (100 * static_cast<int64_t>(g_clock.step) +
                        28 * (static_cast<int64_t>(raw) - static_cast<int64_t>(g_clock.total))) /
                       128;
  g_clock.step = saturate_to_int32(step);
  g_clock.total = saturate_to_int32(static_cast<int64_t>(g_clock.total) + g_clock.step);
  return g_clock.total;
}

void knob_overrides_apply() {
  for (int slot = 0; slot < BRANCH_COLOUR_COUNT; ++slot) {
    const int knob = BranchColourKnobs[slot];
    BranchColours[slot] = knob_touched(knob) ? knob_value(knob) : BranchColourDefaults[slot];
  }
}

float frame_time_uniform(int32_t total) {
  return static_cast<float>(static_cast<double>(total) / static_cast<double>(SHOW_SAMPLE_RATE));
}

void frame_advance(int32_t raw) {
  knob_overrides_apply();
  show_advance(clock_follow(raw));
}

void frame_reset() {
  clock_reset();
  show_script_reset();
  branch_colours_reset();
}
