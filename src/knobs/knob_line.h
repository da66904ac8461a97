#pragma once
// The show's knob export line read back: "index:value(count) " for each touched knob, as
// the show puts it on the clipboard at exit, so a capture can render an author's tuning.
#include <string>
#include <vector>

struct KnobSetting {
  int index;  // controller number, 0 to 127
  int count;  // the raw controller byte, 0 to 127; the knob's value is count / 128
};

// Reads the exact export line: entries in rising index order, each followed by one blank
// (the last blank and one final line break may be missing, as a copy or a file gives it),
// every value the two-decimal print of its count / 128. On a malformed line returns false
// with a message that names the bad entry, its position and what was expected there.
bool knob_line_parse(const std::string& line, std::vector<KnobSetting>& knobs, std::string& error);

// The line as the show would export these settings.
std::string knob_line_text(const std::vector<KnobSetting>& knobs);
