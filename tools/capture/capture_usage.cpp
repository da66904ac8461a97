/*
 * Builds the help text as one string: a fixed synopsis, one entry for each row of CAPTURE_OPTIONS,
 * then fixed notes and examples. The middle part comes from a single pass over the table, so
 * entries and group headings follow the order of its rows. The fixed parts name options too, and a
 * change in the table has to be carried over to them by hand.
 */
#include "capture_usage.h"

#include <cstring>
#include <sstream>

#include "option_table.h"

std::string capture_usage() {
  std::string text =
      "Usage: quenvarra-capture (--png DIR | --mp4 FILE | --sheet FILE) [options]\n"
      "       quenvarra-capture --join FILE [--audio FILE | --no-audio] CHUNK.mp4...\n"
      "\n"
      "Renders the show offscreen (no display needed) on a fixed clock: frame i is shown\n"
      "at sample position i * 44100 / fps, exactly as the show would on a perfect clock.\n";
  const char* group = nullptr;
  for (const CaptureOption& option : CAPTURE_OPTIONS) {
    // A heading is written whenever the group differs from the row before, so rows of one group
    // must stand together or their heading appears again.
    if (!group || std::strcmp(group, option.group) != 0) {
      group = option.group;
      text += std::string("\n") + group + ":\n";
    }
    std::string head = std::string("  ") + option.name;
    if (option.alias) head = std::string("  ") + option.alias + ", " + option.name;
    if (option.value_name) head += std::string(" ") + option.value_name;
    const std::string indent(20, ' ');
    std::istringstream lines(option.help);
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
      if (first) {
        // Help starts at column 20 with at least two spaces before it: a head of 11 characters
        // gets 9 spaces, one of 19 pushes the help to the next line.
        text += head.size() + 2 <= indent.size()
                    ? head + std::string(indent.size() - head.size(), ' ') + line + "\n"
                    : head + "\n" + indent + line + "\n";
        first = false;
      } else {
        text += indent + line + "\n";
      }
    }
  }
  text +=
      "\n"
      "A value that begins with -- is taken for a forgotten value and refused.\n"
      "A progress bar with frame rate and time left is shown when stderr is a terminal.\n"
      "Ctrl-C (or SIGTERM) stops after the current frame; the video is finished properly\n"
      "and the PNG frames written so far stay. A second Ctrl-C ends at once.\n"
      "Exit status: 0 done, 1 failed, 2 bad arguments, 128 + signal when stopped.\n"
      "\n"
      "Examples:\n"
      "  quenvarra-capture --mp4 show.mp4\n"
      "  quenvarra-capture --png frames --from 190s --to 195s --size 1280x720\n"
      "  quenvarra-capture --sheet sheet.png --at 20,114.87,192.5\n"
      "  quenvarra-capture --mp4 tuned.mp4 --knobs \"2:0.35(45) 12:0.50(64) \"\n"
      "  quenvarra-capture --mp4 part2.mp4 --chunk 2/4 --size 1280x720\n"
      "  quenvarra-capture --join show.mp4 part1.mp4 part2.mp4 part3.mp4 part4.mp4\n";
  return text;
}
