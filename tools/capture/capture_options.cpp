#include "capture_options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "frame_clock.h"

const std::vector<double> CAPTURE_DEFAULT_MOMENTS = {3.0,    12.0,  24.0,  40.0,  70.0,  95.0,
                                                     114.87, 135.0, 160.0, 189.0, 191.2, 192.5};

namespace {

constexpr int MAX_SIDE = 16384;
constexpr int MAX_MOMENTS = 400;
constexpr int MAX_CHUNKS = 10000;
const char* const DEFAULT_SOUNDTRACK = "Pellimoor.mp3";

bool parse_int(const std::string& text, long lo, long hi, long& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || text[0] == ' ' || v < lo || v > hi) return false;
  value = v;
  return true;
}

bool parse_seconds(const std::string& text, double& value) {
  if (text.empty() || text[0] == ' ') return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0.0) return false;
  value = v;
  return true;
}

// A show time in seconds, with or without the s suffix that --from and --to use.
bool parse_moment(const std::string& text, double& value) {
  if (!text.empty() && text.back() == 's')
    return parse_seconds(text.substr(0, text.size() - 1), value);
  return parse_seconds(text, value);
}

// A frame bound is a frame number ("600") or a show time with an s suffix ("10s", "12.5s").
struct FrameBound {
  bool given = false;
  bool in_seconds = false;
  long frame = 0;
  double seconds = 0.0;
};

bool parse_bound(const std::string& text, FrameBound& bound) {
  bound.given = true;
  if (!text.empty() && text.back() == 's') {
    bound.in_seconds = true;
    return parse_seconds(text.substr(0, text.size() - 1), bound.seconds);
  }
  return parse_int(text, 0, 100000000L, bound.frame);
}

int64_t bound_frame(const FrameBound& bound, int fps) {
  return bound.in_seconds ? frame_nearest_time(bound.seconds, fps) : bound.frame;
}

bool parse_size(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  long w = 0, h = 0;
  if (!parse_int(text.substr(0, x), 1, MAX_SIDE, w) ||
      !parse_int(text.substr(x + 1), 1, MAX_SIDE, h))
    return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool parse_moments(const std::string& text, std::vector<double>& moments) {
  moments.clear();
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    double t = 0.0;
    if (!parse_moment(text.substr(start, comma - start), t)) return false;
    moments.push_back(t);
    if (moments.size() > static_cast<size_t>(MAX_MOMENTS)) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// Everything the options have said so far; the checks between options come at the end.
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

struct CaptureOption;
// Applies a value (empty for a flag); on failure returns the reason that follows
// "bad value for --x: 'v' (", or a whole message starting with '!'.
using OptionApply = std::string (*)(ParseState& s, const std::string& value);

struct CaptureOption {
  const char* name;
  const char* alias;       // a short spelling, or nullptr
  const char* value_name;  // nullptr for a flag
  const char* group;       // --help section
  const char* help;        // lines of the --help text, '\n' between them
  OptionApply apply;
};

std::string set_output(ParseState& s, CaptureOutput output, const std::string& value) {
  if (value.empty()) return "a path";
  ++s.outputs;
  s.o.output = output;
  s.o.output_path = value;
  return "";
}

std::string read_knob_line(ParseState& s, const std::string& line, const char* option) {
  if (s.knobs_given) return "!--knobs and --knobs-file exclude each other";
  s.knobs_given = true;
  std::string error;
  if (!knob_line_parse(line, s.o.knobs, error)) return std::string("!") + option + ": " + error;
  return "";
}

const char* const GROUP_OUTPUT = "Output, one of";
const char* const GROUP_PICTURE = "Picture and clock";
const char* const GROUP_SHEET = "Contact sheet";
const char* const GROUP_VIDEO = "Video";
const char* const GROUP_CHUNKS = "Capturing on many machines";
const char* const GROUP_OTHER = "Other";

const CaptureOption OPTIONS[] = {
    {"--png", nullptr, "DIR", GROUP_OUTPUT,
     "one PNG per frame, DIR/frame_000000.png, numbered by show frame",
     [](ParseState& s, const std::string& v) {
       return set_output(s, CaptureOutput::png_frames, v);
     }},
    {"--mp4", nullptr, "FILE", GROUP_OUTPUT,
     "H.264 (yuv420p) video with the soundtrack, encoded by ffmpeg",
     [](ParseState& s, const std::string& v) { return set_output(s, CaptureOutput::video, v); }},
    {"--sheet", nullptr, "FILE", GROUP_OUTPUT,
     "contact sheet: moments of the show as labelled thumbnails on one PNG",
     [](ParseState& s, const std::string& v) {
       return set_output(s, CaptureOutput::contact_sheet, v);
     }},
    {"--join", nullptr, "FILE", GROUP_OUTPUT,
     "joins the MP4 chunks named after the options into one video without\n"
     "re-encoding, with the soundtrack muxed once over the whole range",
     [](ParseState& s, const std::string& v) { return set_output(s, CaptureOutput::join, v); }},
    {"--size", nullptr, "WxH", GROUP_PICTURE, "picture size (default 1920x1080)",
     [](ParseState& s, const std::string& v) -> std::string {
       return parse_size(v, s.o.width, s.o.height) ? "" : "WIDTHxHEIGHT, each 1 to 16384";
     }},
    {"--fps", nullptr, "N", GROUP_PICTURE, "frames per second (default 60)",
     [](ParseState& s, const std::string& v) -> std::string {
       long fps = 0;
       if (!parse_int(v, 1, CAPTURE_MAX_FPS, fps)) return "a whole number from 1 to 1000";
       s.o.fps = static_cast<int>(fps);
       return "";
     }},
    {"--from", nullptr, "F", GROUP_PICTURE, "first frame written (default 0)",
     [](ParseState& s, const std::string& v) -> std::string {
       return parse_bound(v, s.from) ? ""
                                     : "a frame number, or seconds with an s suffix such as 12.5s";
     }},
    {"--to", nullptr, "F", GROUP_PICTURE,
     "last frame written (default: the show's last, 11881 at 60 fps)\n"
     "F is a frame number, or a show time with an s suffix (12.5s gives\n"
     "the nearest frame). Frames before --from are simulated without\n"
     "drawing, so ranges rendered apart join into one run's frames.",
     [](ParseState& s, const std::string& v) -> std::string {
       return parse_bound(v, s.to) ? ""
                                   : "a frame number, or seconds with an s suffix such as 12.5s";
     }},
    {"--knobs", nullptr, "LINE", GROUP_PICTURE,
     "knob values from the first frame on, given as the exact line the show\n"
     "puts on the clipboard at exit, such as \"2:0.35(45) 12:0.50(64) \"",
     [](ParseState& s, const std::string& v) { return read_knob_line(s, v, "--knobs"); }},
    {"--knobs-file", nullptr, "FILE", GROUP_PICTURE, "the same line read from a file",
     [](ParseState& s, const std::string& v) -> std::string {
       std::ifstream in(v, std::ios::binary);
       if (!in) return "!cannot read --knobs-file " + v + ": " + std::strerror(errno);
       std::ostringstream text;
       text << in.rdbuf();
       return read_knob_line(s, text.str(), "--knobs-file");
     }},
    {"--at", nullptr, "T1,T2,...", GROUP_SHEET,
     "show times in seconds, 12.5 or 12.5s (default: 12 moments chosen to\n"
     "show the swarm, the cloud field and both pictures)",
     [](ParseState& s, const std::string& v) -> std::string {
       if (!parse_moments(v, s.o.moments))
         return "show times in seconds separated by commas, such as 20,114.87s,192.5";
       s.at_given = true;
       return "";
     }},
    {"--moments", nullptr, "N", GROUP_SHEET, "N moments spread evenly over the show instead",
     [](ParseState& s, const std::string& v) -> std::string {
       return parse_int(v, 1, MAX_MOMENTS, s.moment_count) ? "" : "a count from 1 to 400";
     }},
    {"--columns", nullptr, "N", GROUP_SHEET,
     "thumbnails per row (default: about the square root of the count)",
     [](ParseState& s, const std::string& v) -> std::string {
       long columns = 0;
       if (!parse_int(v, 1, 64, columns)) return "a count from 1 to 64";
       s.o.columns = static_cast<int>(columns);
       return "";
     }},
    {"--thumb-width", nullptr, "N", GROUP_SHEET, "thumbnail width in pixels (default 480)",
     [](ParseState& s, const std::string& v) -> std::string {
       long w = 0;
       if (!parse_int(v, 64, 4096, w)) return "pixels from 64 to 4096";
       s.o.thumb_width = static_cast<int>(w);
       return "";
     }},
    {"--audio", nullptr, "FILE", GROUP_VIDEO,
     "soundtrack to mux, cut to the range (default Pellimoor.mp3)",
     [](ParseState& s, const std::string& v) -> std::string {
       if (v.empty()) return "a path";
       s.audio = v;
       s.o.audio_given = true;
       return "";
     }},
    {"--no-audio", nullptr, nullptr, GROUP_VIDEO, "video only",
     [](ParseState& s, const std::string&) -> std::string {
       s.no_audio = true;
       return "";
     }},
    {"--crf", nullptr, "N", GROUP_VIDEO,
     "x264 quality from 0 (best; 0 is lossless) to 51 (default 18)",
     [](ParseState& s, const std::string& v) -> std::string {
       long crf = 0;
       if (!parse_int(v, 0, 51, crf)) return "0 to 51";
       s.o.crf = static_cast<int>(crf);
       return "";
     }},
    {"--ffmpeg", nullptr, "PATH", GROUP_VIDEO,
     "encoder program (default: ffmpeg on PATH; --join also runs the\n"
     "ffprobe beside it)",
     [](ParseState& s, const std::string& v) -> std::string {
       if (v.empty()) return "a path";
       s.o.ffmpeg = v;
       return "";
     }},
    {"--chunk", nullptr, "K/N", GROUP_CHUNKS,
     "renders only the K-th of N contiguous parts of the range; with --mp4\n"
     "a video-only chunk that --join puts together (see tools/capture-farm)",
     [](ParseState& s, const std::string& v) -> std::string {
       const size_t slash = v.find('/');
       long k = 0, n = 0;
       if (slash == std::string::npos || !parse_int(v.substr(slash + 1), 1, MAX_CHUNKS, n) ||
           !parse_int(v.substr(0, slash), 1, n, k))
         return "K/N with 1 <= K <= N <= 10000, such as 2/4";
       s.o.chunk_index = static_cast<int>(k);
       s.o.chunk_count = static_cast<int>(n);
       return "";
     }},
    {"--data", nullptr, "DIR", GROUP_OTHER,
     "folder with Pellimoor.mp3, bunny.tga and TEX.tga (default: the\n"
     "working directory); output paths stay relative to where you are",
     [](ParseState& s, const std::string& v) -> std::string {
       if (v.empty()) return "a path";
       s.o.data_dir = v;
       return "";
     }},
    {"--quiet", nullptr, nullptr, GROUP_OTHER, "no progress bar and no summary",
     [](ParseState& s, const std::string&) -> std::string {
       s.o.quiet = true;
       return "";
     }},
    {"--check", nullptr, nullptr, GROUP_OTHER,
     "checks the command line, the data folder, the encoder and the output\n"
     "folder, then exits without rendering (0 when a capture would start)",
     [](ParseState& s, const std::string&) -> std::string {
       s.o.check_only = true;
       return "";
     }},
    {"--help", "-h", nullptr, GROUP_OTHER, "this text",
     [](ParseState& s, const std::string&) -> std::string {
       s.o.help = true;
       return "";
     }},
};

const CaptureOption* find_option(const std::string& name) {
  for (const CaptureOption& option : OPTIONS)
    if (name == option.name || (option.alias && name == option.alias)) return &option;
  return nullptr;
}

// The checks between options, once every option has been read.
bool resolve(ParseState& s, std::string& error) {
  CaptureOptions& o = s.o;
  if (s.outputs == 0) {
    error = "choose an output: --png DIR, --mp4 FILE, --sheet FILE or --join FILE (see --help)";
    return false;
  }
  if (s.outputs > 1) {
    error = "choose one output: --png, --mp4, --sheet and --join exclude each other";
    return false;
  }
  if (o.output == CaptureOutput::join) {
    for (const std::string& name : s.given) {
      if (name != "--join" && name != "--audio" && name != "--no-audio" && name != "--data" &&
          name != "--ffmpeg" && name != "--quiet" && name != "--check") {
        error = name +
                " does not belong to --join: the chunks carry their size, rate, range and knobs "
                "(--join takes --audio, --no-audio, --data, --ffmpeg and --quiet)";
        return false;
      }
    }
    if (s.positional.empty()) {
      error = "--join needs the chunk files after the options";
      return false;
    }
    o.join_chunks = s.positional;
  } else if (!s.positional.empty()) {
    error = "unexpected argument '" + s.positional.front() + "'";
    return false;
  }

  const bool sheet = o.output == CaptureOutput::contact_sheet;
  const bool video = o.output == CaptureOutput::video || o.output == CaptureOutput::join;
  const int64_t show_last = frame_last_of_show(o.fps);
  const double show_seconds = frame_seconds(show_last, o.fps);

  if (sheet) {
    if (s.from.given || s.to.given) {
      error = "--from and --to choose frames to write; a contact sheet takes --at or --moments";
      return false;
    }
    if (o.chunk_count > 0) {
      error = "--chunk splits a range of frames; a contact sheet has none";
      return false;
    }
    if (s.at_given && s.moment_count > 0) {
      error = "--at and --moments exclude each other";
      return false;
    }
    if (s.moment_count > 0) {
      // Evenly spread: the middle of each of N equal parts of the show.
      o.moments.clear();
      for (long k = 0; k < s.moment_count; ++k)
        o.moments.push_back(show_seconds * (static_cast<double>(k) + 0.5) /
                            static_cast<double>(s.moment_count));
    } else if (!s.at_given) {
      o.moments = CAPTURE_DEFAULT_MOMENTS;
    }
    for (double t : o.moments) {
      if (frame_nearest_time(t, o.fps) > show_last) {
        char text[160];
        std::snprintf(text, sizeof text, "moment %g s is after the end of the show (%.2f s)", t,
                      show_seconds);
        error = text;
        return false;
      }
    }
    if (o.thumb_width > o.width) {
      error = "--thumb-width is larger than the picture width";
      return false;
    }
  } else {
    if (s.at_given || s.moment_count > 0 || o.columns > 0) {
      error = "--at, --moments and --columns belong to --sheet";
      return false;
    }
    o.range_first = s.from.given ? bound_frame(s.from, o.fps) : 0;
    o.range_last = s.to.given ? bound_frame(s.to, o.fps) : show_last;
    if (o.range_last > show_last || o.range_first > show_last) {
      error = "the show ends with frame " + std::to_string(show_last) + " at " +
              std::to_string(o.fps) + " fps; the range goes past it";
      return false;
    }
    if (o.range_first > o.range_last) {
      error = "empty frame range: --from " + std::to_string(o.range_first) + " is after --to " +
              std::to_string(o.range_last);
      return false;
    }
    o.first_frame = o.range_first;
    o.last_frame = o.range_last;
    if (o.chunk_count > 0) {
      const int64_t frames = o.range_last - o.range_first + 1;
      if (o.chunk_count > frames) {
        error = "--chunk " + std::to_string(o.chunk_index) + "/" + std::to_string(o.chunk_count) +
                ": the range has only " + std::to_string(frames) + " frames, fewer than " +
                std::to_string(o.chunk_count) + " chunks";
        return false;
      }
      capture_chunk_range(o.range_first, o.range_last, o.chunk_index, o.chunk_count, o.first_frame,
                          o.last_frame);
    }
  }

  if (video) {
    if (o.width % 2 != 0 || o.height % 2 != 0) {
      error = "an H.264 yuv420p video needs an even width and height, not " +
              std::to_string(o.width) + "x" + std::to_string(o.height);
      return false;
    }
    if (s.no_audio && o.audio_given) {
      error = "--audio and --no-audio exclude each other";
      return false;
    }
    if (o.chunk_count > 0 && o.audio_given) {
      error = "a chunk is video only: give --audio to --join, which muxes the soundtrack once";
      return false;
    }
    if (!s.no_audio && o.chunk_count == 0)
      o.audio_path = o.audio_given ? s.audio : DEFAULT_SOUNDTRACK;
  } else if (s.no_audio || o.audio_given) {
    error = "--audio and --no-audio belong to --mp4 and --join";
    return false;
  }
  return true;
}

}  // namespace

void capture_chunk_range(int64_t range_first, int64_t range_last, int chunk_index, int chunk_count,
                         int64_t& first, int64_t& last) {
  const int64_t frames = range_last - range_first + 1;
  first = range_first + frames * (chunk_index - 1) / chunk_count;
  last = range_first + frames * chunk_index / chunk_count - 1;
}

bool capture_options_parse(int argc, const char* const* argv, CaptureOptions& options,
                           std::string& error) {
  options = CaptureOptions();
  error.clear();
  ParseState s(options);

  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.compare(0, 1, "-") != 0 || arg == "-") {
      s.positional.push_back(arg);
      continue;
    }
    std::string value;
    bool has_inline_value = false;
    const size_t eq = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      has_inline_value = true;
    }
    const CaptureOption* option = find_option(arg);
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
    s.given.insert(option->name);
    const std::string reason = option->apply(s, value);
    if (!reason.empty()) {
      error = reason[0] == '!' ? reason.substr(1)
                               : "bad value for " + arg + ": '" + value + "' (" + reason + ")";
      return false;
    }
    if (options.help) return true;
  }
  return resolve(s, error);
}

std::string capture_usage() {
  std::string text =
      "Usage: quenvarra-capture (--png DIR | --mp4 FILE | --sheet FILE) [options]\n"
      "       quenvarra-capture --join FILE [--audio FILE | --no-audio] CHUNK.mp4...\n"
      "\n"
      "Renders the show offscreen (no display needed) on a fixed clock: frame i is shown\n"
      "at sample position i * 44100 / fps, exactly as the show would on a perfect clock.\n";
  const char* group = nullptr;
  for (const CaptureOption& option : OPTIONS) {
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
