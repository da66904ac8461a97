#pragma once
// The table of quenvarra-capture's options: each row names an option, says whether it takes
// a value, where --help lists it, whether --join accepts it, and how its value is applied.
// The parser, the --join check and the --help text all read this one table.
#include <set>
#include <string>
#include <vector>

#include "capture_options.h"
#include "option_values.h"

// Everything the options have said so far; the checks between options come after the last.
struct ParseState {
  explicit ParseState(CaptureOptions& options) : o(options) {}
  CaptureOptions& o;
  FrameBound from, to;
  long moment_count = 0;
  bool at_given = false;
  bool no_audio = false;
  bool knobs_given = false;
  std::string audio;
  int outputs = 0;
  std::set<std::string> given;  // names of the options on the command line
  std::vector<std::string> positional;
};

// Applies a value (empty for a flag); on failure returns the reason that follows
// "bad value for --x: 'v' (", or a whole message starting with '!'.
using OptionApply = std::string (*)(ParseState& s, const std::string& value);

// A join takes the size, rate, range and knobs from its chunks, so it accepts only the
// options about the soundtrack, the encoder and the run itself.
enum class WithJoin { refused, accepted };

struct CaptureOption {
  const char* name;
  const char* alias;       // a short spelling, or nullptr
  const char* value_name;  // nullptr for a flag
  const char* group;       // --help section
  WithJoin with_join;
  const char* help;  // lines of the --help text, '\n' between them
  OptionApply apply;
};

// In --help order, grouped by section.
extern const std::vector<CaptureOption> CAPTURE_OPTIONS;

// The row of a name or alias, or nullptr.
const CaptureOption* option_find(const std::string& name);

// The options --join accepts besides itself, as a list for a message:
// "--audio, --no-audio, ... and --check".
std::string option_join_accepted_list();
