/*
 * Composes the readout's four lines from the state passed in and from the knob bank's current
 * values. Nothing is kept between calls, so the caller asks again after each change.
 */
#include "tune_readout.h"

#include <cstdio>

#include "knobs/knob_export.h"
#include "tune_seek.h"

namespace {

std::string seconds_text(int64_t frame) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(frame) / TUNE_FPS);
  return text;
}

}  // namespace

std::string tune_readout_text(const TuneReadoutState& s) {
  static const char* const CHANNELS[3] = {"red", "green", "blue"};
  // Playing is tested first, so the held wording appears only when paused on the last frame.
  std::string text = seconds_text(s.frame) + " / " + seconds_text(tune_last_frame()) + " s   " +
                     (!s.paused                      ? "playing"
                      : s.frame >= tune_last_frame() ? "paused: the show's end, held"
                                                     : "paused");
  // Frame 0 is a valid loop point and shows as 0.00; only negative values give the dash.
  text += "   loop " + (s.loop_in >= 0 ? seconds_text(s.loop_in) : std::string("-")) + " .. " +
          (s.loop_out >= 0 ? seconds_text(s.loop_out) : std::string("-")) +
          (s.looping ? " on" : " off") + "\n";
  char knob[96];
  const int count = tune_knob_count(s.pick);
  std::snprintf(knob, sizeof knob, "knob: branch %d %s (controller %d) = %d/128", s.pick.branch + 1,
                CHANNELS[s.pick.channel], tune_knob_index(s.pick), count);
  text += knob;
  text += "\n";
  char line[KNOB_EXPORT_SIZE];
  const int length = knobs_export_line(line);
  // A length of 0 means there is no export line to show.
  text += "export: " + (length > 0 ? std::string(line) : std::string("(nothing touched)")) + "\n";
  text +=
      "Space pause  </> 5 s  PgUp/PgDn 30 s  ,/. frame  Home  [ ] L loop  1-4 RGB Up/Down knob"
      "  H hide  Esc end";
  return text;
}
