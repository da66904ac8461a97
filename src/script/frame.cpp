/*
 * Composes the frame steps that need no GL; the clock turns the raw position into the one the
 * script receives.
 */
#include "script/frame.h"

#include <cstdint>

#include "knobs/knob_bank.h"
#include "script/branch_colours.h"
#include "script/show_clock.h"
#include "script/show_script.h"

void knob_overrides_apply() {
  for (int slot = 0; slot < BRANCH_COLOUR_COUNT; ++slot) {
    const int knob = BranchColourKnobs[slot];
    // Rewritten on every call, so a slot whose knob is no longer touched returns to its default.
    BranchColours[slot] = knob_touched(knob) ? knob_value(knob) : BranchColourDefaults[slot];
  }
}

float frame_time_uniform(int32_t total) {
  return static_cast<float>(static_cast<double>(total) / static_cast<double>(SHOW_SAMPLE_RATE));
}

void frame_advance(int32_t raw) {
  knob_overrides_apply();
  show_advance(show_clock_follow(raw));
}

void frame_reset() {
  show_clock_reset();
  show_script_reset();
  branch_colours_reset();
}
