#pragma once
// Fixed-clock frame sources: a fresh show state in the running process, and fast
// forwarding through frames without drawing them. Tests and the capture tool drive the
// real frame path through these, so the same raw positions give the same pixels.
#include <cstdint>

#include "script/show_clock.h"

// Raw sample position of frame i at a steady 60 Hz from the start.
constexpr int32_t steady_raw_position(int frame) { return frame * STEADY_FRAME_SAMPLES; }

// Puts every piece of simulation state back to where show_init leaves it in a fresh
// process (generators at their seeds, seed table filled, swarm placed, blobs, patterns
// and clouds at their start) and the script at its start (clock, previous position,
// branch colours). GL objects are not touched.
void show_state_fresh();

// Advances the frames [first, end) of the steady 60 Hz clock without drawing: after it,
// frame_render(steady_raw_position(end)) draws exactly what it would have drawn had every
// earlier frame been rendered.
void frames_advance_steady(int first, int end);
// The same for any list of raw positions.
void frames_advance(const int32_t* raw_positions, int count);
