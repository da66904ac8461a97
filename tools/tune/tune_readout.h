#pragma once
// The on-screen readout: show time and length, play state and loop, the picked knob and
// the export line, drawn with FreeType (DejaVu Sans) in the window's top-left corner
// after the frame, so it never reaches the knob export or any picture of the show.
#include <cstdint>
#include <string>

#include "tune_knob_keys.h"

struct TuneReadoutState {
  int64_t frame;
  bool paused;
  bool looping;
  int64_t loop_in;   // -1 when not set
  int64_t loop_out;  // -1 when not set
  TuneKnobPick pick;
};

// The readout's lines of text, separated by '\n'.
std::string tune_readout_text(const TuneReadoutState& s);

// Opens the font; false with a message when it cannot be used.
bool tune_readout_open(std::string& error);
// Draws the text over the frame in the current GL context (window size width x height).
void tune_readout_draw(const std::string& text, int width, int height);
