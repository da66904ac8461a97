#include "capture_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "frame_clock.h"

const std::vector<double> CAPTURE_DEFAULT_MOMENTS = {3.0,    12.0,  24.0,  40.0,  70.0,  95.0,
                                                     114.87, 135.0, 160.0, 189.0, 191.2, 192.5};

namespace {

constexpr int MAX_SIDE = 16384;
constexpr int MAX_MOMENTS = 400;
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
    if (!parse_seconds(text.substr(start, comma - start), t)) return false;
    moments.push_back(t);
    if (moments.size() > static_cast<size_t>(MAX_MOMENTS)) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

bool capture_options_parse(int argc, const char* const* argv, CaptureOptions& options,
                           std::string& error) {
  options = CaptureOptions();
  error.clear();
  FrameBound from, to;
  long moment_count = 0;
  bool at_given = false, no_audio = false;
  std::string audio;
  int outputs = 0;

  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool has_inline_value = false;
    const size_t eq = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      has_inline_value = true;
    }
    auto flag = [&](const char* name) {
      if (arg != name) return false;
      if (has_inline_value) error = std::string(name) + " takes no value";
      return true;
    };
    auto with_value = [&](const char* name) {
      if (arg != name) return false;
      if (!has_inline_value) {
        if (i + 1 >= argc) {
          error = std::string(name) + " needs a value";
          return true;
        }
        value = argv[++i];
      }
      return true;
    };
    auto bad = [&](const char* what) {
      error = "bad value for " + arg + ": '" + value + "' (" + what + ")";
      return false;
    };

    if (flag("--help") || flag("-h")) {
      if (!error.empty()) return false;
      options.help = true;
      return true;
    }
    if (flag("--quiet") || flag("--no-audio")) {
      if (!error.empty()) return false;
      if (arg == "--quiet")
        options.quiet = true;
      else
        no_audio = true;
      continue;
    }
    if (with_value("--png") || with_value("--mp4") || with_value("--sheet")) {
      if (!error.empty()) return false;
      if (value.empty()) return bad("a path");
      ++outputs;
      options.output = arg == "--png"   ? CaptureOutput::png_frames
                       : arg == "--mp4" ? CaptureOutput::video
                                        : CaptureOutput::contact_sheet;
      options.output_path = value;
      continue;
    }
    if (with_value("--size")) {
      if (!error.empty()) return false;
      if (!parse_size(value, options.width, options.height))
        return bad("WIDTHxHEIGHT, each 1 to 16384");
      continue;
    }
    if (with_value("--fps")) {
      if (!error.empty()) return false;
      long fps = 0;
      if (!parse_int(value, 1, CAPTURE_MAX_FPS, fps)) return bad("a whole number from 1 to 1000");
      options.fps = static_cast<int>(fps);
      continue;
    }
    if (with_value("--from") || with_value("--to")) {
      if (!error.empty()) return false;
      if (!parse_bound(value, arg == "--from" ? from : to))
        return bad("a frame number, or seconds with an s suffix such as 12.5s");
      continue;
    }
    if (with_value("--moments")) {
      if (!error.empty()) return false;
      if (!parse_int(value, 1, MAX_MOMENTS, moment_count)) return bad("a count from 1 to 400");
      continue;
    }
    if (with_value("--at")) {
      if (!error.empty()) return false;
      if (!parse_moments(value, options.moments))
        return bad("show times in seconds separated by commas, such as 20,114.87,192.5");
      at_given = true;
      continue;
    }
    if (with_value("--columns")) {
      if (!error.empty()) return false;
      long columns = 0;
      if (!parse_int(value, 1, 64, columns)) return bad("a count from 1 to 64");
      options.columns = static_cast<int>(columns);
      continue;
    }
    if (with_value("--thumb-width")) {
      if (!error.empty()) return false;
      long w = 0;
      if (!parse_int(value, 64, 4096, w)) return bad("pixels from 64 to 4096");
      options.thumb_width = static_cast<int>(w);
      continue;
    }
    if (with_value("--crf")) {
      if (!error.empty()) return false;
      long crf = 0;
      if (!parse_int(value, 0, 51, crf)) return bad("0 to 51");
      options.crf = static_cast<int>(crf);
      continue;
    }
    if (with_value("--audio") || with_value("--ffmpeg") || with_value("--data")) {
      if (!error.empty()) return false;
      if (value.empty()) return bad("a path");
      if (arg == "--audio") {
        audio = value;
        options.audio_given = true;
      } else if (arg == "--ffmpeg") {
        options.ffmpeg = value;
      } else {
        options.data_dir = value;
      }
      continue;
    }
    error =
        arg.compare(0, 1, "-") == 0 ? "unknown option " + arg : "unexpected argument '" + arg + "'";
    return false;
  }

  if (outputs == 0) {
    error = "choose an output: --png DIR, --mp4 FILE or --sheet FILE (see --help)";
    return false;
  }
  if (outputs > 1) {
    error = "choose one output: --png, --mp4 and --sheet exclude each other";
    return false;
  }

  const bool sheet = options.output == CaptureOutput::contact_sheet;
  const bool video = options.output == CaptureOutput::video;
  const int64_t show_last = frame_last_of_show(options.fps);
  const double show_seconds = frame_seconds(show_last, options.fps);

  if (sheet) {
    if (from.given || to.given) {
      error = "--from and --to choose frames to write; a contact sheet takes --at or --moments";
      return false;
    }
    if (at_given && moment_count > 0) {
      error = "--at and --moments exclude each other";
      return false;
    }
    if (moment_count > 0) {
      // Evenly spread: the middle of each of N equal parts of the show.
      options.moments.clear();
      for (long k = 0; k < moment_count; ++k)
        options.moments.push_back(show_seconds * (static_cast<double>(k) + 0.5) /
                                  static_cast<double>(moment_count));
    } else if (!at_given) {
      options.moments = CAPTURE_DEFAULT_MOMENTS;
    }
    for (double t : options.moments) {
      if (frame_nearest_time(t, options.fps) > show_last) {
        char text[160];
        std::snprintf(text, sizeof text, "moment %g s is after the end of the show (%.2f s)", t,
                      show_seconds);
        error = text;
        return false;
      }
    }
    if (options.thumb_width > options.width) {
      error = "--thumb-width is larger than the picture width";
      return false;
    }
  } else {
    if (at_given || moment_count > 0 || options.columns > 0) {
      error = "--at, --moments and --columns belong to --sheet";
      return false;
    }
    options.first_frame = from.given ? bound_frame(from, options.fps) : 0;
    options.last_frame = to.given ? bound_frame(to, options.fps) : show_last;
    if (options.last_frame > show_last || options.first_frame > show_last) {
      error = "the show ends with frame " + std::to_string(show_last) + " at " +
              std::to_string(options.fps) + " fps; the range goes past it";
      return false;
    }
    if (options.first_frame > options.last_frame) {
      error = "empty frame range: --from " + std::to_string(options.first_frame) +
              " is after --to " + std::to_string(options.last_frame);
      return false;
    }
  }

  if (video) {
    if (options.width % 2 != 0 || options.height % 2 != 0) {
      error = "an H.264 yuv420p video needs an even width and height, not " +
              std::to_string(options.width) + "x" + std::to_string(options.height);
      return false;
    }
    if (no_audio && options.audio_given) {
      error = "--audio and --no-audio exclude each other";
      return false;
    }
    if (!no_audio) options.audio_path = options.audio_given ? audio : DEFAULT_SOUNDTRACK;
  } else if (no_audio || options.audio_given) {
    error = "--audio and --no-audio belong to --mp4";
    return false;
  }
  return true;
}

std::string capture_usage() {
  return "Usage: quenvarra-capture (--png DIR | --mp4 FILE | --sheet FILE) [options]\n"
         "\n"
         "Renders the show offscreen (no display needed) on a fixed clock: frame i is shown\n"
         "at sample position i * 44100 / fps, exactly as the show would on a perfect clock.\n"
         "\n"
         "Output, one of:\n"
         "  --png DIR         one PNG per frame, DIR/frame_000000.png, numbered by show frame\n"
         "  --mp4 FILE        H.264 (yuv420p) video with the soundtrack, encoded by ffmpeg\n"
         "  --sheet FILE      contact sheet: moments of the show as labelled thumbnails on one PNG\n"
         "\n"
         "Picture and clock:\n"
         "  --size WxH        picture size (default 1920x1080)\n"
         "  --fps N           frames per second (default 60)\n"
         "  --from F          first frame written (default 0)\n"
         "  --to F            last frame written (default: the show's last, 11881 at 60 fps)\n"
         "                    F is a frame number, or a show time with an s suffix (12.5s gives\n"
         "                    the nearest frame). Frames before --from are simulated without\n"
         "                    drawing, so ranges rendered apart join into one run's frames.\n"
         "\n"
         "Contact sheet:\n"
         "  --at T1,T2,...    show times in seconds (default: 12 moments chosen to show the\n"
         "                    swarm, the cloud field and both pictures)\n"
         "  --moments N       N moments spread evenly over the show instead\n"
         "  --columns N       thumbnails per row (default: about the square root of the count)\n"
         "  --thumb-width N   thumbnail width in pixels (default 480)\n"
         "\n"
         "Video:\n"
         "  --audio FILE      soundtrack to mux, cut to the range (default Pellimoor.mp3)\n"
         "  --no-audio        video only\n"
         "  --crf N           x264 quality from 0 (best) to 51 (default 18)\n"
         "  --ffmpeg PATH     encoder program (default: ffmpeg on PATH)\n"
         "\n"
         "Other:\n"
         "  --data DIR        folder with Pellimoor.mp3, bunny.tga and TEX.tga (default: the\n"
         "                    working directory); output paths stay relative to where you are\n"
         "  --quiet           no progress bar and no summary\n"
         "  --help            this text\n"
         "\n"
         "A progress bar with frame rate and time left is shown when stderr is a terminal.\n"
         "Ctrl-C (or SIGTERM) stops after the current frame; the video is finished properly\n"
         "and the PNG frames written so far stay. A second Ctrl-C ends at once.\n"
         "Exit status: 0 done, 1 failed, 2 bad arguments, 128 + signal when stopped.\n"
         "\n"
         "Examples:\n"
         "  quenvarra-capture --mp4 show.mp4\n"
         "  quenvarra-capture --png frames --from 190s --to 195s --size 1280x720\n"
         "  quenvarra-capture --sheet sheet.png --at 20,114.87,192.5\n";
}
