/*
 * Turns a branch and channel into a knob slot, three to a branch, and moves that knob by reading
 * its current count, clamping the new one and sending it to the knob bank.
 */
#include "tune_knob_keys.h"

#include <cmath>

#include "knobs/knob_bank.h"
#include "platform/platform.h"
#include "script/branch_colours.h"

int tune_knob_slot(const TuneKnobPick& pick) { return 3 * pick.branch + pick.channel; }

int tune_knob_index(const TuneKnobPick& pick) { return BranchColourKnobs[tune_knob_slot(pick)]; }

int tune_knob_count(const TuneKnobPick& pick) {
  const int index = tune_knob_index(pick);
  // An untouched knob steps from its default: 0.35 * 128 = 44.8 rounds to 45.
  const float value =
      knob_touched(index) ? knob_value(index) : BranchColourDefaults[tune_knob_slot(pick)];
  return static_cast<int>(std::lround(value * 128.0f));
}

void tune_knob_step(const TuneKnobPick& pick, int steps) {
  int count = tune_knob_count(pick) + steps;
  if (count < 0) count = 0;
  if (count > 127) count = 127;
  // A control change on channel 1, as from a controller.
  knobs_on_midi(MIDI_SHORT_DATA, 0xB0u | static_cast<uint32_t>(tune_knob_index(pick)) << 8 |
                                     static_cast<uint32_t>(count) << 16);
}
