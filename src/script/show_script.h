#pragma once
// The scene script of a frame: the timeline's values for the smoothed position, the
// swarm update, then (on the GL side) the two cloud rebuilds with their draws and the
// picture overlays.
#include <cstdint>

#include "script/timeline.h"

// The script's state between frames.
struct ShowScriptState {
  int32_t previous_position;  // the smoothed position of the last call, 0 at start
  ShowFrame frame;            // the values of the latest frame
};
extern ShowScriptState g_show_script;
// Back to the start state (no previous position).
void show_script_reset();

// The non-drawing steps of show_render (the values and the swarm update), no GL;
// returns the frame's values. show_render runs exactly these first.
const ShowFrame& show_advance(int32_t position);
// The whole scene script for one smoothed position: values, swarm update, the two
// cloud rebuilds with the agents and the field drawn, then the picture overlays.
void show_render(int32_t position);
