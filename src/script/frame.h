#pragma once
// Frame composition: knob overrides of the branch colours, the show clock's step, the
// frame set-up, and the hand-over to the scene script.
#include <cstdint>

// Every branch colour slot from its knob if touched, else from its default.
void knob_overrides_apply();

// Show time in seconds of a smoothed position as the particle program reads it:
// divided in double precision, stored as a float.
float frame_time_uniform(int32_t total);

// One whole frame for the raw sample position: knobs, clock, clear, time uniform,
// blend state, then the scene script with all its drawing. Needs the GL context.
void frame_render(int32_t raw);
// The same frame without any GL call and without drawing: knobs, clock, the script
// values and the swarm advance exactly as in frame_render, so a later rendered frame
// sees the same state. Used to fast-forward to a chosen moment.
void frame_advance(int32_t raw);

// Resets everything the frame path keeps between frames that belongs to the script:
// the show clock, the script's previous position and the branch colours.
void frame_reset();
