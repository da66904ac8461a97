#pragma once
// quenvarra-tune's command line.
#include <string>
#include <vector>

#include "knobs/knob_line.h"

struct TuneOptions {
  double from_seconds = 0.0;  // --from: where the show starts
  bool paused = false;        // --paused: held on the first frame
  int width = 1200;           // --size: the show window's size by default
  int height = 675;
  bool readout = true;             // --no-readout starts without the readout
  std::vector<KnobSetting> knobs;  // --knobs / --knobs-file: a tuning to start from
  std::string knobs_out;           // --knobs-out: also write the export line there at exit
  bool help = false;
};

// Reads the arguments after the program name. On a refused command line returns false
// with a one-line message (no trailing newline) in error.
bool tune_options_parse(const std::vector<std::string>& args, TuneOptions& o, std::string& error);

// The --help text: the options and the keys.
const char* tune_usage();
