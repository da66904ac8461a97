/*
 * Turns the argument list into a TuneOptions in one pass from left to right. Switches are handled
 * first, then the options that take the next argument as their value, each checked before the pass
 * goes on. Both knob options end in read_knob_line, which shares one flag between them. The first
 * refusal stops the pass with its message in error, and the options read before it stay set in o.
 */
#include "tune_options.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "option_values.h"
#include "script/show_clock.h"

namespace {

const char USAGE[] =
    "usage: quenvarra-tune [options]\n"
    "Plays the show with its soundtrack from any moment, pauses, seeks and loops in step\n"
    "with the music, and tunes the branch colours from the keyboard or MIDI knobs. At exit\n"
    "the touched knobs go to the clipboard as the show's export line.\n"
    "\n"
    "  --from TIME          start at this show time, in seconds (12.5 or 12.5s; default 0)\n"
    "  --paused             start held on the frame at --from\n"
    "  --size WxH           window size (default 1200x675)\n"
    "  --knobs LINE         start from a tuning given as the export line, such as\n"
    "                       \"2:0.35(45) 12:0.50(64) \"; these knobs count as touched\n"
    "  --knobs-file FILE    the same line read from a file\n"
    "  --knobs-out FILE     also write the export line to FILE at exit\n"
    "  --no-readout         start without the on-screen readout\n"
    "  --help               this text\n"
    "\n"
    "Keys:\n"
    "  Space               pause / resume (picture holds, sound pauses)\n"
    "  Left / Right        seek 5 s back / forward\n"
    "  PgUp / PgDn         seek 30 s back / forward\n"
    "  , / .               one frame back / forward while paused\n"
    "  Home                back to the start\n"
    "  [ / ]               loop in / out at the current moment\n"
    "  L                   looping on / off\n"
    "  1 2 3 4             pick a branch\n"
    "  R G B               pick a colour channel\n"
    "  Up / Down           the picked knob one step (1/128) up / down; with Shift eight\n"
    "  H                   readout on / off\n"
    "  Esc, closing        end, with the knob export\n";

// The option's name goes in front of the parser's reason, so the message tells which source was
// refused.
bool read_knob_line(const std::string& line, const char* option, TuneOptions& o, bool& given,
                    std::string& error) {
  // The flag belongs to the whole command line, so a second knob line is refused from either
  // option, also when the same one is repeated.
  if (given) {
    error = "--knobs and --knobs-file exclude each other";
    return false;
  }
  given = true;
  std::string why;
  if (!knob_line_parse(line, o.knobs, why)) {
    error = std::string(option) + ": " + why;
    return false;
  }
  return true;
}

}  // namespace

const char* tune_usage() { return USAGE; }

// Fields not named by an argument keep the value o came with, so defaults are the caller's. A
// repeated --from, --size or --knobs-out overrides the earlier one.
bool tune_options_parse(const std::vector<std::string>& args, TuneOptions& o, std::string& error) {
  bool knobs_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Parsing goes on after --help, so a bad argument behind it still makes the call fail.
    if (a == "--help") {
      o.help = true;
      continue;
    }
    if (a == "--paused") {
      o.paused = true;
      continue;
    }
    if (a == "--no-readout") {
      o.readout = false;
      continue;
    }
    const bool takes_value = a == "--from" || a == "--size" || a == "--knobs" ||
                             a == "--knobs-file" || a == "--knobs-out";
    // Unknown names are refused before a value is looked for, so a mistyped last option is
    // reported as unknown and not as lacking a value.
    if (!takes_value) {
      error = "unknown option " + a + " (see --help)";
      return false;
    }
    if (i + 1 >= args.size()) {
      error = a + " needs a value (see --help)";
      return false;
    }
    // The next argument is taken whatever it looks like: after --knobs-out, --paused would be the
    // file name. The increment keeps the loop from reading the value as an option.
    const std::string& v = args[++i];
    if (a == "--from") {
      // The cast comes before the division, which keeps the fraction of a second in the limit. The
      // exact end is still accepted.
      const double length = static_cast<double>(SHOW_END_SAMPLE) / SHOW_SAMPLE_RATE;
      if (!option_parse_moment(v, o.from_seconds) || o.from_seconds > length) {
        error = "--from " + v + ": a show time in seconds from 0 to 198, such as 160 or 160s";
        return false;
      }
    } else if (a == "--size") {
      if (!option_parse_size(v, o.width, o.height)) {
        error = "--size " + v + ": WIDTHxHEIGHT, each 1 to 16384";
        return false;
      }
    } else if (a == "--knobs") {
      if (!read_knob_line(v, "--knobs", o, knobs_given, error)) return false;
    } else if (a == "--knobs-file") {
      std::ifstream in(v, std::ios::binary);
      if (!in) {
        error = "cannot read --knobs-file " + v + ": " + std::strerror(errno);
        return false;
      }
      std::ostringstream text;
      text << in.rdbuf();
      if (!read_knob_line(text.str(), "--knobs-file", o, knobs_given, error)) return false;
    } else {
      // Only --knobs-out is left of the names in takes_value; a new option there needs its own
      // branch above this one.
      o.knobs_out = v;
    }
  }
  return true;
}
