/*
 * Builds the whole manual page as one string: a fixed head, one entry for each row of
 * CAPTURE_OPTIONS under its group heading, and a fixed tail. Text from the table and the version
 * go through roff to be escaped, while the fixed parts are written with their escapes already in
 * place and must not pass through it again.
 */
#include "capture_man.h"

#include <cstring>
#include <sstream>

#include "option_table.h"

namespace {

// Text for roff: backslashes and minus signs escaped, and no line that starts with a
// control character.
std::string roff(const std::string& text) {
  std::string out;
  bool line_start = true;
  for (const char c : text) {
    // A leading dot or apostrophe would make roff read the line as a request and drop it from the
    // text; the zero-width \& in front prevents that, so ".tga" becomes "\&.tga".
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    line_start = c == '\n';
  }
  return out;
}

std::string option_head(const CaptureOption& option) {
  // Each piece is escaped before the font codes go around it, since roff would break the codes'
  // own backslashes. For --png with the value name DIR this gives \fB\-\-png\fR \fIDIR\fR.
  std::string head = "\\fB" + roff(option.name) + "\\fR";
  if (option.alias) head = "\\fB" + roff(option.alias) + "\\fR, " + head;
  if (option.value_name) head += " \\fI" + roff(option.value_name) + "\\fR";
  return head;
}

}  // namespace

std::string capture_man_page(const std::string& version) {
  std::string page =
      ".TH QUENVARRA\\-CAPTURE 1 \"\" \"quenvarra " + roff(version) +
      "\" \"User Commands\"\n"
      ".SH NAME\n"
      "quenvarra\\-capture \\- render the Quenvarra show offscreen into frames, a video or a "
      "contact sheet\n"
      ".SH SYNOPSIS\n"
      ".B quenvarra\\-capture\n"
      "(\\fB\\-\\-png\\fR \\fIDIR\\fR | \\fB\\-\\-mp4\\fR \\fIFILE\\fR | \\fB\\-\\-sheet\\fR "
      "\\fIFILE\\fR) [\\fIoptions\\fR]\n"
      ".br\n"
      ".B quenvarra\\-capture\n"
      "\\fB\\-\\-join\\fR \\fIFILE\\fR [\\fB\\-\\-audio\\fR \\fIFILE\\fR | "
      "\\fB\\-\\-no\\-audio\\fR] \\fICHUNK.mp4\\fR...\n"
      ".SH DESCRIPTION\n"
      "Renders the show without a display, in an offscreen OpenGL context, on a fixed clock: "
      "frame \\fIi\\fR is shown at sample position \\fIi\\fR \\(mu 44100 / fps, exactly as "
      "the show would on a perfect clock. The data folder holds the soundtrack "
      "Pellimoor.mp3 and the pictures bunny.tga and TEX.tga; an installed "
      "quenvarra\\-capture takes the installed ones unless \\fB\\-\\-data\\fR names "
      "another folder. The show reads each picture as one layout (an 18\\-byte header it "
      "ignores, then uncompressed 32\\-bit pixels, bottom row first); at "
      "\\fB\\-\\-check\\fR and before it draws, quenvarra\\-capture warns about a "
      "picture whose header says another size, depth, compression or origin.\n"
      ".SH OPTIONS\n";
  const char* group = nullptr;
  for (const CaptureOption& option : CAPTURE_OPTIONS) {
    // Compares the text, not the pointers, as equal literals need not share an address. Options of
    // one group must be adjacent in the table, or its heading appears twice.
    if (!group || std::strcmp(group, option.group) != 0) {
      group = option.group;
      page += ".SS " + roff(group) + "\n";
    }
    // .TP takes the next line as the entry's tag, so the head has to stay on one line; the help
    // lines after it form the indented body.
    page += ".TP\n" + option_head(option) + "\n";
    std::istringstream lines(option.help);
    std::string line;
    while (std::getline(lines, line)) page += roff(line) + "\n";
  }
  page +=
      ".PP\n"
      "A value that begins with \\-\\- is taken for a forgotten value and refused.\n"
      "A progress bar with frame rate and time left is shown when standard error is a "
      "terminal.\n"
      ".SH SIGNALS\n"
      "Ctrl\\-C (SIGINT) or SIGTERM stops after the current frame; the video is finished "
      "properly and the PNG frames written so far stay. A second one ends at once.\n"
      ".SH EXIT STATUS\n"
      "0 done, 1 failed, 2 bad arguments, 128 + the signal's number when stopped.\n"
      ".SH EXAMPLES\n"
      ".nf\n"
      "quenvarra\\-capture \\-\\-mp4 show.mp4\n"
      "quenvarra\\-capture \\-\\-png frames \\-\\-from 190s \\-\\-to 195s \\-\\-size 1280x720\n"
      "quenvarra\\-capture \\-\\-sheet sheet.png \\-\\-at 20,114.87,192.5\n"
      "quenvarra\\-capture \\-\\-mp4 part2.mp4 \\-\\-chunk 2/4 \\-\\-size 1280x720\n"
      "quenvarra\\-capture \\-\\-join show.mp4 part1.mp4 part2.mp4 part3.mp4 part4.mp4\n"
      ".fi\n"
      ".SH SEE ALSO\n"
      ".BR quenvarra (6),\n"
      ".BR ffmpeg (1)\n";
  return page;
}
