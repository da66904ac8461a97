#pragma once
// The twelve colour knobs from the keyboard: a branch (1-4) and a channel (R, G, B) pick
// one, and steps of one raw controller count move it, sent through the knob bank as the
// control change a MIDI controller would send, so the export line is the same.

struct TuneKnobPick {
  int branch = 0;   // 0 to 3
  int channel = 0;  // 0 red, 1 green, 2 blue
};

// The BranchColours slot and the controller number of a pick.
int tune_knob_slot(const TuneKnobPick& pick);
int tune_knob_index(const TuneKnobPick& pick);
// The pick's controller count now: the last one received when touched, else the count
// nearest to its default.
int tune_knob_count(const TuneKnobPick& pick);
// Moves the pick by steps counts, kept within 0 to 127.
void tune_knob_step(const TuneKnobPick& pick, int steps);
