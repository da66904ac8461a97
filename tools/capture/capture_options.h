#pragma once
// Command line of quenvarra-capture: what to write, at which size and rate, which frames.
// The options are read through one table (option_table.h), then checked against each other
// by the resolver of the output chosen (option_resolvers.h).
#include <cstdint>
#include <string>
#include <vector>

#include "knobs/knob_line.h"

enum class CaptureOutput { none, png_frames, video, contact_sheet, join };

struct CaptureOptions {
  CaptureOutput output = CaptureOutput::none;
  std::string output_path;  // directory for PNG frames, file for video, sheet and join
  int width = 1920;
  int height = 1080;
  int fps = 60;
  int64_t first_frame = 0;  // resolved range, inclusive at both ends (of the chunk, if any)
  int64_t last_frame = 0;
  int64_t range_first = 0;  // the whole range that the chunks split (equal to the above
  int64_t range_last = 0;   // without --chunk)
  int chunk_index = 0;      // --chunk K/N: K from 1 to N; 0 when not a chunk
  int chunk_count = 0;
  // A bare number given to --from (--to): a frame, where seconds may have been meant.
  bool from_bare = false;
  bool to_bare = false;
  std::vector<KnobSetting> knobs;        // --knobs or --knobs-file, in index order
  std::vector<std::string> join_chunks;  // --join: the chunk files, in any order
  std::vector<double> moments;           // contact sheet: show times in seconds, in sheet order
  int columns = 0;  // contact sheet: 0 picks about the square root of the count
  int thumb_width = 480;
  std::string audio_path;    // empty: no sound track
  bool audio_given = false;  // --audio was on the command line (a missing file is an error)
  int crf = 18;
  std::string ffmpeg = "ffmpeg";
  std::string data_dir;  // empty: the working directory
  bool quiet = false;
  bool verbose = false;     // --verbose: the encoder's own lines as it writes them
  bool check_only = false;  // --check: the checks before rendering, then exit
  bool help = false;
  bool version = false;  // --version: print it and exit
};

// Moments of the default contact sheet: the swarm forming, the surfaces and patterns of
// each section, the bunny at its widest, the camera closing in, the start of the final
// blow-up with the first title strip, and both strips. After about 192 s the blown-up
// swarm has left the picture, so no later moment is worth a thumbnail.
extern const std::vector<double> CAPTURE_DEFAULT_MOMENTS;

// What bare --from and --to numbers mean, as one line to print before a capture starts:
// the frames they name and the show times of those frames. Empty when every bound was
// given in seconds, or is 0 (frame 0 and 0 s are the same).
std::string capture_range_note(const CaptureOptions& options);

// Parses argv (argv[0] is the program). On failure returns false with a one-line message
// naming the offending argument. --help (or --version) sets help (version) and succeeds
// without checking the rest.
bool capture_options_parse(int argc, const char* const* argv, CaptureOptions& options,
                           std::string& error);
