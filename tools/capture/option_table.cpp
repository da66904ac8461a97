/*
 * Turns the options of the command line into changes of a ParseState. A row is looked up by name
 * and its apply function receives the value; it returns an empty string on success, a reason to
 * place inside a longer message, or a whole message marked by a leading '!'. Values complete in
 * themselves go straight into the options behind s.o, while frame bounds, the moment count and the
 * like wait in the ParseState, because the options they depend on may come later on the command
 * line. Checks here concern the value at hand, apart from the two knob options, which exclude each
 * other through a shared flag.
 */
#include "option_table.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "frame_clock.h"

namespace {

// Shared by the four output options. A later one overwrites the kind and path of an earlier one,
// so the count in outputs is what still shows that more than one was given. An empty path is
// refused before anything changes.
std::string set_output(ParseState& s, CaptureOutput output, const std::string& value) {
  if (value.empty()) return "a path";
  ++s.outputs;
  s.o.output = output;
  s.o.output_path = value;
  return "";
}

// Both knob options end here, one with the text itself and one with a file's contents. The flag is
// set before parsing, so a second knob line is refused whatever became of the first. Messages
// start with '!' because they name the option themselves and must not be wrapped as a bad value.
std::string read_knob_line(ParseState& s, const std::string& line, const char* option) {
  if (s.knobs_given) return "!--knobs and --knobs-file exclude each other";
  s.knobs_given = true;
  std::string error;
  if (!knob_line_parse(line, s.o.knobs, error)) return std::string("!") + option + ": " + error;
  return "";
}

// Section titles are spelled once here, so rows of one section cannot drift apart in their
// heading.
const char* const GROUP_OUTPUT = "Output, one of";
const char* const GROUP_PICTURE = "Picture and clock";
const char* const GROUP_SHEET = "Contact sheet";
const char* const GROUP_VIDEO = "Video";
const char* const GROUP_CHUNKS = "Capturing on many machines";
const char* const GROUP_OTHER = "Other";

}  // namespace

// Row order matters: it is the order of the --help text and of the list that
// option_join_accepted_list builds. Apply functions are plain function pointers, so the lambdas
// cannot capture and reach everything through s. Those returning string literals need the explicit
// std::string return type, since a deduced const char* would not convert to OptionApply. The
// vector is filled at program start, so initialisers of globals in other source files must not
// read it.
const std::vector<CaptureOption> CAPTURE_OPTIONS = {
    {"--png", nullptr, "DIR", GROUP_OUTPUT, WithJoin::refused,
     "one PNG per frame, DIR/frame_000000.png, numbered by show frame",
     [](ParseState& s, const std::string& v) {
       return set_output(s, CaptureOutput::png_frames, v);
     }},
    {"--mp4", nullptr, "FILE", GROUP_OUTPUT, WithJoin::refused,
     "H.264 (yuv420p) video with the soundtrack, encoded by ffmpeg",
     [](ParseState& s, const std::string& v) { return set_output(s, CaptureOutput::video, v); }},
    {"--sheet", nullptr, "FILE", GROUP_OUTPUT, WithJoin::refused,
     "contact sheet: moments of the show as labelled thumbnails on one PNG",
     [](ParseState& s, const std::string& v) {
       return set_output(s, CaptureOutput::contact_sheet, v);
     }},
    {"--join", nullptr, "FILE", GROUP_OUTPUT, WithJoin::accepted,
     "joins the MP4 chunks named after the options into one video without\n"
     "re-encoding, with the soundtrack muxed once over the whole range",
     [](ParseState& s, const std::string& v) { return set_output(s, CaptureOutput::join, v); }},
    {"--size", nullptr, "WxH", GROUP_PICTURE, WithJoin::refused, "picture size (default 1920x1080)",
     [](ParseState& s, const std::string& v) -> std::string {
       // Width and height are written together or not at all, so a refused size leaves the
       // defaults in place.
       return option_parse_size(v, s.o.width, s.o.height) ? "" : "WIDTHxHEIGHT, each 1 to 16384";
     }},
    {"--fps", nullptr, "N", GROUP_PICTURE, WithJoin::refused, "frames per second (default 60)",
     [](ParseState& s, const std::string& v) -> std::string {
       // option_parse_int works in long; the range check comes first, so the cast to int loses
       // nothing. The other whole-number options that end in an int field do the same.
       long fps = 0;
       if (!option_parse_int(v, 1, CAPTURE_MAX_FPS, fps)) return "a whole number from 1 to 1000";
       s.o.fps = static_cast<int>(fps);
       return "";
     }},
    {"--from", nullptr, "F", GROUP_PICTURE, WithJoin::refused, "first frame written (default 0)",
     [](ParseState& s, const std::string& v) -> std::string {
       // Only the bound is stored, not a frame, because --fps may still follow: 12.5s is frame 750
       // at 60 frames per second but frame 375 at 30.
       return option_parse_bound(v, s.from)
                  ? ""
                  : "a frame number, or seconds with an s suffix such as 12.5s";
     }},
    {"--to", nullptr, "F", GROUP_PICTURE, WithJoin::refused,
     "last frame written (default: the show's last, 11881 at 60 fps)\n"
     "F is a frame number, or a show time with an s suffix (12.5s gives\n"
     "the nearest frame); a bare number other than 0 is a frame, and the\n"
     "capture prints the frames and show times it means before it starts.\n"
     "Frames before --from are simulated without drawing, so ranges\n"
     "rendered apart join into one run's frames.",
     [](ParseState& s, const std::string& v) -> std::string {
       return option_parse_bound(v, s.to)
                  ? ""
                  : "a frame number, or seconds with an s suffix such as 12.5s";
     }},
    {"--knobs", nullptr, "LINE", GROUP_PICTURE, WithJoin::refused,
     "knob values from the first frame on, given as the exact line the show\n"
     "puts on the clipboard at exit, such as \"2:0.35(45) 12:0.50(64) \"",
     [](ParseState& s, const std::string& v) { return read_knob_line(s, v, "--knobs"); }},
    {"--knobs-file", nullptr, "FILE", GROUP_PICTURE, WithJoin::refused,
     "the same line read from a file",
     [](ParseState& s, const std::string& v) -> std::string {
       std::ifstream in(v, std::ios::binary);
       if (!in) return "!cannot read --knobs-file " + v + ": " + std::strerror(errno);
       std::ostringstream text;
       // The whole file goes to the parser as it stands, line ends included. An empty file gives
       // an empty line, and what that means is left to knob_line_parse.
       text << in.rdbuf();
       return read_knob_line(s, text.str(), "--knobs-file");
     }},
    {"--at", nullptr, "T1,T2,...", GROUP_SHEET, WithJoin::refused,
     "show times in seconds, 12.5 or 12.5s (default: 12 moments chosen to\n"
     "show the swarm, the cloud field and both pictures)",
     [](ParseState& s, const std::string& v) -> std::string {
       // The list is built directly in the options and is cleared first, so a refused list does
       // not keep the earlier moments. at_given is set only after a good list and tells chosen
       // times from defaults.
       if (!option_parse_moments(v, s.o.moments))
         return "show times in seconds separated by commas, such as 20,114.87s,192.5";
       s.at_given = true;
       return "";
     }},
    {"--moments", nullptr, "N", GROUP_SHEET, WithJoin::refused,
     "N moments spread evenly over the show instead",
     [](ParseState& s, const std::string& v) -> std::string {
       // The smallest accepted count is 1, so a moment_count still at 0 means that the option was
       // not given.
       return option_parse_int(v, 1, CAPTURE_MAX_MOMENTS, s.moment_count) ? ""
                                                                          : "a count from 1 to 400";
     }},
    {"--columns", nullptr, "N", GROUP_SHEET, WithJoin::refused,
     "thumbnails per row (default: about the square root of the count)",
     [](ParseState& s, const std::string& v) -> std::string {
       long columns = 0;
       if (!option_parse_int(v, 1, 64, columns)) return "a count from 1 to 64";
       s.o.columns = static_cast<int>(columns);
       return "";
     }},
    {"--thumb-width", nullptr, "N", GROUP_SHEET, WithJoin::refused,
     "thumbnail width in pixels, at most the --size width (default 480,\n"
     "or the --size width when that is narrower)",
     [](ParseState& s, const std::string& v) -> std::string {
       // These are fixed bounds only. The comparison with the picture width cannot be made here,
       // as --size may come after this option.
       long w = 0;
       if (!option_parse_int(v, 64, 4096, w)) return "pixels from 64 to 4096";
       s.o.thumb_width = static_cast<int>(w);
       return "";
     }},
    {"--audio", nullptr, "FILE", GROUP_VIDEO, WithJoin::accepted,
     "soundtrack to mux, cut to the range (default Pellimoor.mp3)",
     [](ParseState& s, const std::string& v) -> std::string {
       if (v.empty()) return "a path";
       // The path waits in the ParseState, while audio_given in the options records that the user
       // named a soundtrack rather than getting the default one.
       s.audio = v;
       s.o.audio_given = true;
       return "";
     }},
    {"--no-audio", nullptr, nullptr, GROUP_VIDEO, WithJoin::accepted, "video only",
     [](ParseState& s, const std::string&) -> std::string {
       s.no_audio = true;
       return "";
     }},
    {"--crf", nullptr, "N", GROUP_VIDEO, WithJoin::refused,
     "x264 quality from 0 (best; 0 is lossless) to 51 (default 18)",
     [](ParseState& s, const std::string& v) -> std::string {
       long crf = 0;
       if (!option_parse_int(v, 0, 51, crf)) return "0 to 51";
       s.o.crf = static_cast<int>(crf);
       return "";
     }},
    {"--ffmpeg", nullptr, "PATH", GROUP_VIDEO, WithJoin::accepted,
     "encoder program (default: ffmpeg on PATH; --join also runs the\n"
     "ffprobe beside it)",
     [](ParseState& s, const std::string& v) -> std::string {
       if (v.empty()) return "a path";
       s.o.ffmpeg = v;
       return "";
     }},
    {"--chunk", nullptr, "K/N", GROUP_CHUNKS, WithJoin::refused,
     "renders only the K-th of N contiguous parts of the range; with --mp4\n"
     "a video-only chunk that --join puts together (see tools/capture-farm)",
     [](ParseState& s, const std::string& v) -> std::string {
       const size_t slash = v.find('/');
       long k = 0, n = 0;
       // The order of the tests matters. Without a slash the first test ends the chain before
       // slash is used as a position. N is then read before K because it is K's upper limit: 2/4
       // sets n to 4 and accepts k = 2, while 5/4 fails as 5 is above 4. In 2/4/8 the part after
       // the first slash is "4/8", which is no whole number, so it is refused too.
       if (slash == std::string::npos ||
           !option_parse_int(v.substr(slash + 1), 1, CAPTURE_MAX_CHUNKS, n) ||
           !option_parse_int(v.substr(0, slash), 1, n, k))
         return "K/N with 1 <= K <= N <= 10000, such as 2/4";
       s.o.chunk_index = static_cast<int>(k);
       s.o.chunk_count = static_cast<int>(n);
       return "";
     }},
    {"--data", nullptr, "DIR", GROUP_OTHER, WithJoin::accepted,
     "folder with Pellimoor.mp3, bunny.tga and TEX.tga (default: the\n"
     "working directory, or PREFIX/share/quenvarra when installed);\n"
     "output paths stay relative to where you are",
     [](ParseState& s, const std::string& v) -> std::string {
       // Only an empty name is refused; whether the folder exists is not looked at here.
       if (v.empty()) return "a path";
       s.o.data_dir = v;
       return "";
     }},
    {"--quiet", nullptr, nullptr, GROUP_OTHER, WithJoin::accepted, "no progress bar and no summary",
     [](ParseState& s, const std::string&) -> std::string {
       s.o.quiet = true;
       return "";
     }},
    {"--verbose", nullptr, nullptr, GROUP_OTHER, WithJoin::accepted,
     "the encoder's own messages as it prints them (otherwise summed up\n"
     "in one line, with the last one in a failure's message)",
     [](ParseState& s, const std::string&) -> std::string {
       s.o.verbose = true;
       return "";
     }},
    {"--check", nullptr, nullptr, GROUP_OTHER, WithJoin::accepted,
     "checks the command line, the data folder, the encoder and the output\n"
     "folder, then exits without rendering (0 when a capture would start)",
     [](ParseState& s, const std::string&) -> std::string {
       s.o.check_only = true;
       return "";
     }},
    // --help ends the parse before the checks between options, so this column never
    // applies to it.
    {"--help", "-h", nullptr, GROUP_OTHER, WithJoin::refused, "this text",
     [](ParseState& s, const std::string&) -> std::string {
       s.o.help = true;
       return "";
     }},
    {"--version", nullptr, nullptr, GROUP_OTHER, WithJoin::refused, "prints the version and exits",
     [](ParseState& s, const std::string&) -> std::string {
       s.o.version = true;
       return "";
     }},
};

// Names must match exactly, with no abbreviations. The alias is tested for nullptr first, because
// comparing a std::string with a null pointer is undefined. The result points into the constant
// table, so callers may keep it but do not own it.
const CaptureOption* option_find(const std::string& name) {
  for (const CaptureOption& option : CAPTURE_OPTIONS)
    if (name == option.name || (option.alias && name == option.alias)) return &option;
  return nullptr;
}

// Built from the table, so a changed with_join column shows up in the message by itself.
std::string option_join_accepted_list() {
  std::vector<std::string> names;
  for (const CaptureOption& option : CAPTURE_OPTIONS)
    if (option.with_join == WithJoin::accepted && std::strcmp(option.name, "--join") != 0)
      names.push_back(option.name);
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    // The last separator is " and ", the others are commas. The present rows give "--audio,
    // --no-audio, --ffmpeg, --data, --quiet, --verbose and --check"; a single name would stand
    // without a separator.
    if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
    list += names[i];
  }
  return list;
}
