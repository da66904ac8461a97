#pragma once
// Command line of quenvarra-capture: what to write, at which size and rate, which frames.
#include <cstdint>
#include <string>
#include <vector>

enum class CaptureOutput { none, png_frames, video, contact_sheet };

struct CaptureOptions {
  CaptureOutput output = CaptureOutput::none;
  std::string output_path;  // directory for PNG frames, file for video and sheet
  int width = 1920;
  int height = 1080;
  int fps = 60;
  int64_t first_frame = 0;  // resolved range, inclusive at both ends
  int64_t last_frame = 0;
  std::vector<double> moments;  // contact sheet: show times in seconds, in sheet order
  int columns = 0;              // contact sheet: 0 picks about the square root of the count
  int thumb_width = 480;
  std::string audio_path;  // empty: no sound track
  bool audio_given =
      false;  // --audio was on the command line (a missing file is an error either way)
  int crf = 18;
  std::string ffmpeg = "ffmpeg";
  std::string data_dir;  // empty: the working directory
  bool quiet = false;
  bool help = false;
};

// Moments of the default contact sheet: the swarm forming, the surfaces and patterns of
// each section, the bunny at its widest, the camera closing in, the start of the final
// blow-up with the first title strip, and both strips. After about 192 s the blown-up
// swarm has left the picture, so no later moment is worth a thumbnail.
extern const std::vector<double> CAPTURE_DEFAULT_MOMENTS;

// Parses argv (argv[0] is the program). On failure returns false with a one-line message
// naming the offending argument. --help sets help and succeeds without checking the rest.
bool capture_options_parse(int argc, const char* const* argv, CaptureOptions& options,
                           std::string& error);

// The --help text.
std::string capture_usage();
