#pragma once
// H.264 video through an ffmpeg child process that reads raw RGB frames from a pipe.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "encoder_log.h"

struct VideoSettings {
  std::string ffmpeg;  // program name (looked up on PATH) or path
  std::string output;  // the MP4 file
  int width;
  int height;
  int fps;
  std::string audio;      // soundtrack file; empty for none
  double audio_start;     // seconds into the soundtrack where the video starts
  double audio_duration;  // seconds of sound at most (the whole range)
  int crf;
  // A chunk: video only, its identity in the comment tag, durations counted in frames so
  // that chunks concatenate without a gap.
  std::string chunk_comment;  // empty for a whole video
};

struct VideoEncoder {
  int pid = 0;             // the ffmpeg process, 0 when none
  int pipe_fd = -1;        // write end of its stdin, -1 when closed
  bool abandoned = false;  // killed by video_abandon: whatever it wrote is not a video
  EncoderLog log;          // what ffmpeg prints on its stderr
};

// Finds a program as execvp would: a name with a '/' is taken as is, otherwise each
// PATH entry is tried. Returns the path found, or an empty string.
std::string video_find_program(const std::string& name);
// The ffmpeg command line for these settings (argument 0 included). The output is always
// written as MP4, whatever its name ends with (it is a temporary name until finished).
std::vector<std::string> video_ffmpeg_arguments(const VideoSettings& settings);
// Starts ffmpeg in its own process group, so a Ctrl-C on the terminal reaches only us
// and we can end the stream cleanly.
bool video_open(VideoEncoder& encoder, const VideoSettings& settings, std::string& error);
// Sends one frame (width * height * 3 bytes, top row first).
bool video_write_frame(VideoEncoder& encoder, const uint8_t* rgb, size_t bytes, std::string& error);
// Kills an ffmpeg that no longer reads (a write to it would block for ever): a write
// blocked on its pipe then fails at once.
void video_abandon(VideoEncoder& encoder);
// Closes the stream and waits for ffmpeg to finish the file; false when ffmpeg failed, with
// its last message in error. Lines it printed while it succeeded are summed up on stderr.
bool video_close(VideoEncoder& encoder, std::string& error);

// Runs a program (in our process group: Ctrl-C stops both) to its end with stdout
// collected into out (when given) and stdin empty; its stderr goes through an EncoderLog.
// Returns its exit status, or -1 with error set when it could not run or was killed; when
// it failed, cause (when given) gets its last message as encoder_log_cause gives it.
int program_run(const std::vector<std::string>& args, std::string* out, std::string& error,
                std::string* cause = nullptr);

// ffprobe of the same installation as the ffmpeg given (beside it), else the one on PATH.
std::string video_probe_program(const std::string& ffmpeg);

// What ffprobe reads in a video file: its comment tag and the packets of its video stream
// (-1 when it has none).
struct VideoProbe {
  std::string comment;
  long long video_packets = -1;
};
// False with error set when ffprobe cannot read the file (a damaged or foreign file).
bool video_probe(const std::string& ffprobe, const std::string& file, VideoProbe& probe,
                 std::string& error);

// Renames a finished video from temporary to path, but only once ffprobe counts all its
// frames: ffmpeg may end with status 0 after failing to write the file's index (a full
// disk does that). Otherwise, or when the rename fails, the temporary file is removed and
// the reason returned, led by damaged (e.g. "the joined video is damaged"); "" when done.
std::string video_name_when_whole(const std::string& ffprobe, const std::string& temporary,
                                  const std::string& path, long long frames,
                                  const std::string& damaged);
