#pragma once
// MIDI knob bank: 128 controller values written by the MIDI thread, read once per frame.
#include <cstdint>

constexpr int KNOB_COUNT = 128;

// Readers: load the flag first; the value is meaningful only when the flag is set.
bool knob_touched(int index);
float knob_value(int index);
