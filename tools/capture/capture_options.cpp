/*
 * Turns argv into CaptureOptions in two stages. The loop looks up each option in the table,
 * settles its value and passes it to the option's apply function, while other arguments are
 * gathered as positional. Then resolve checks that exactly one output was chosen and hands over to
 * that output's resolver. The first problem ends the parse with its message in error.
 */
#include "capture_options.h"

#include "option_resolvers.h"
#include "option_table.h"

namespace {

// The checks every output shares, then those of the output chosen.
bool resolve(ParseState& s, std::string& error) {
  if (s.outputs == 0) {
    error = "choose an output: --png DIR, --mp4 FILE, --sheet FILE or --join FILE (see --help)";
    return false;
  }
  if (s.outputs > 1) {
    error = "choose one output: --png, --mp4, --sheet and --join exclude each other";
    return false;
  }
  // Only a join takes arguments besides the options: its chunk files.
  if (s.o.output != CaptureOutput::join && !s.positional.empty()) {
    error = "unexpected argument '" + s.positional.front() + "'";
    return false;
  }
  switch (s.o.output) {
    case CaptureOutput::png_frames: return resolve_png_frames(s, error);
    case CaptureOutput::video: return resolve_video(s, error);
    case CaptureOutput::contact_sheet: return resolve_contact_sheet(s, error);
    case CaptureOutput::join: return resolve_join(s, error);
    case CaptureOutput::none: break;
  }
  return false;  // not reached: an output was counted above
}

}  // namespace

bool capture_options_parse(int argc, const char* const* argv, CaptureOptions& options,
                           std::string& error) {
  options = CaptureOptions();
  error.clear();
  ParseState s(options);

  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A lone "-" counts as a positional argument, not as an option.
    if (arg.compare(0, 1, "-") != 0 || arg == "-") {
      s.positional.push_back(arg);
      continue;
    }
    std::string value;
    bool has_inline_value = false;
    // The first = splits, so a value may contain more of them: --audio=a=b.mp3 gives "a=b.mp3".
    const size_t eq = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      has_inline_value = true;
    }
    const CaptureOption* option = option_find(arg);
    if (!option) {
      error = "unknown option " + arg;
      return false;
    }
    if (!option->value_name && has_inline_value) {
      error = arg + " takes no value";
      return false;
    }
    if (option->value_name && !has_inline_value) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (option->value_name && value.compare(0, 2, "--") == 0) {
      // Most likely the value was forgotten and the next option taken for it.
      error = arg + " needs a value, not '" + value +
              "' (a path that begins with -- can be written ./" + value + ")";
      return false;
    }
    // Records the table's name even when the alias was typed, so later checks need only one
    // spelling.
    s.given.insert(option->name);
    const std::string reason = option->apply(s, value);
    if (!reason.empty()) {
      // A reason that starts with ! is a complete message, shown without the mark; any other is
      // wrapped with the option and its value.
      error = reason[0] == '!' ? reason.substr(1)
                               : "bad value for " + arg + ": '" + value + "' (" + reason + ")";
      return false;
    }
    // Leaves before resolve, so --help works with no output chosen; a bad argument ahead of it
    // still fails.
    if (options.help || options.version) return true;
  }
  return resolve(s, error);
}
