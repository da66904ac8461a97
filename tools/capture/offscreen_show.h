#pragma once
// The show's own code, running in an offscreen GL context of a chosen size: frames are
// drawn on demand at given raw positions and read back, or only simulated.
#include <cstdint>
#include <string>

#include <vector>

#include "image_ops.h"
#include "knobs/knob_line.h"

// Starts SDL's offscreen video driver (no display server needed), opens the show's GL
// context at width x height and runs the show's set-up with the working directory's data.
bool offscreen_show_open(int width, int height, std::string& error);
// Moves the show's clock, script and swarm to the raw position without drawing.
void offscreen_show_advance(int32_t raw);
// Draws the frame of the raw position and leaves it in the context, for frame_readback.
void offscreen_show_draw(int32_t raw);
// Draws the frame of the raw position and reads it back into out (top row first).
// row_scratch holds at least one row of out.
void offscreen_show_render(int32_t raw, RgbImage out, uint8_t* row_scratch);
// Sets the knobs as MIDI controller messages would: the show's bank then overrides the
// branch colours from the first frame on, exactly as in the show.
void offscreen_show_set_knobs(const std::vector<KnobSetting>& knobs);
