#pragma once
// The on-screen readout: show time and length, play state and loop, the picked knob and
// the export line, drawn in DejaVu Sans (glyphs rasterised by FreeType at build time, see
// readout_glyphs.h) in the window's top-left corner after the frame, so it never reaches
// the knob export or any picture of the show.
#include <cstdint>
#include <string>
#include <vector>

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

// The readout as a picture: white text on black, at most max_width x max_height pixels,
// RGBA rows from the bottom up (as GL takes them).
struct ReadoutPicture {
  int width, height;
  std::vector<uint8_t> rgba;
};
void tune_readout_raster(const std::string& text, int max_width, int max_height,
                         ReadoutPicture& picture);

// Fetches what the drawing needs from the current GL context; false with a message when
// it lacks something.
bool tune_readout_open(std::string& error);
// Draws the text over the frame in the current GL context (window size width x height).
void tune_readout_draw(const std::string& text, int width, int height);
