/*
 * Tests the encoder against the real ffmpeg and ffprobe, so both must be installed, along with
 * ImageMagick for the colour check. Program lookup is tested with a PATH pointed at scratch
 * folders. The encoding test then makes a tone, sends frames through open, write and close, and
 * inspects the finished file from outside. The last test makes ffmpeg fail after it has started,
 * and expects the error at close.
 */
#include "video_encoder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "test_tools.h"

namespace {

// Replaces PATH for one scope. The old value is copied into a string because setenv may invalidate
// the pointer that getenv returned.
struct PathOverride {
  std::string saved;
  explicit PathOverride(const std::string& path) {
    saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", path.c_str(), 1);
  }
  ~PathOverride() { setenv("PATH", saved.c_str(), 1); }
};

void make_file(const std::string& path, mode_t mode) {
  std::ofstream(path) << "#!/bin/sh\n";
  chmod(path.c_str(), mode);
}

// Returns bare values, one per line and without their keys. Trailing line ends are stripped so
// that a single value compares directly, and a stream that does not exist gives an empty string.
std::string probe(const std::string& file, const std::string& what) {
  std::string out;
  run_command(
      "ffprobe -v error " + what + " -of default=noprint_wrappers=1:nokey=1 " + quoted(file), &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

VideoSettings small_video(const std::string& output) {
  VideoSettings s;
  s.ffmpeg = "ffmpeg";
  s.output = output;
  s.width = 64;
  s.height = 36;
  s.fps = 30;
  s.audio_start = 0.0;
  s.audio_duration = 0.0;
  s.crf = 18;
  return s;
}

}  // namespace

TEST(VideoEncoder, FindsProgramsLikeExecvp) {
  TempDir dir;
  make_file(dir.path + "/tool", 0755);
  make_file(dir.path + "/plain", 0644);
  mkdir((dir.path + "/folder").c_str(), 0755);
  // The first entry does not exist, so the lookup has to carry on to the second.
  PathOverride path("/nonexistent-dir:" + dir.path);
  struct Case {
    std::string name, found;
  };
  const Case cases[] = {
      {"tool", dir.path + "/tool"},
      {"plain", ""},   // not executable
      {"folder", ""},  // not a file
      {"absent", ""},
      {dir.path + "/tool", dir.path + "/tool"},
      {dir.path + "/plain", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(video_find_program(c.name), c.found) << c.name;
}

TEST(VideoEncoder, MissingEncoderIsAClearError) {
  TempDir dir;
  PathOverride path(dir.path);  // no ffmpeg anywhere on PATH
  VideoEncoder encoder;
  std::string error;
  EXPECT_FALSE(video_open(encoder, small_video(dir.path + "/x.mp4"), error));
  EXPECT_NE(error.find("'ffmpeg' not found"), std::string::npos) << error;
  EXPECT_NE(error.find("--png"), std::string::npos) << error;
}

TEST(VideoEncoder, EncodesH264WithTheCutSoundtrack) {
  TempDir dir;
  const std::string tone = dir.path + "/tone.mp3";
  ASSERT_EQ(
      run_command(
          "ffmpeg -v error -f lavfi -i sine=frequency=440:sample_rate=44100:duration=4 -ac 2 " +
          quoted(tone)),
      0);
  struct Case {
    bool audio;
    int frames;
    double duration;
  };
  // At 30 fps, 45 frames last 1.5 s and 30 frames last 1.0 s.
  const Case cases[] = {{true, 45, 1.5}, {false, 30, 1.0}};
  for (const Case& c : cases) {
    const std::string out = dir.path + (c.audio ? "/with.mp4" : "/without.mp4");
    VideoSettings s = small_video(out);
    if (c.audio) {
      s.audio = tone;
      s.audio_start = 0.5;
      // The sound runs from 0.5 s to 2.0 s of the 4 s tone, so it is cut at both ends.
      s.audio_duration = c.frames / 30.0;
    }
    VideoEncoder encoder;
    std::string error;
    ASSERT_TRUE(video_open(encoder, s, error)) << error;
    // Solid red frames: a swapped channel order shows in the decoded colour.
    std::vector<uint8_t> frame(64 * 36 * 3);
    // Sets the first byte of each RGB triple and leaves green and blue at zero.
    for (size_t i = 0; i < frame.size(); i += 3) frame[i] = 220;
    for (int f = 0; f < c.frames; ++f)
      ASSERT_TRUE(video_write_frame(encoder, frame.data(), frame.size(), error));
    ASSERT_TRUE(video_close(encoder, error)) << error;

    EXPECT_EQ(
        probe(out, "-select_streams v:0 -show_entries stream=codec_name,pix_fmt,width,height"),
        "h264\n64\n36\nyuv420p");  // ffprobe prints in its own order
    EXPECT_EQ(probe(out, "-count_frames -select_streams v:0 -show_entries stream=nb_read_frames"),
              std::to_string(c.frames));
    EXPECT_EQ(probe(out, "-select_streams a -show_entries stream=codec_name"),
              c.audio ? "aac" : "");
    // The tolerance of 0.05 s is one and a half frames, which leaves room for audio packets that
    // do not end exactly with the video.
    const std::string duration = probe(out, "-show_entries format=duration");
    EXPECT_NEAR(std::atof(duration.c_str()), c.duration, 0.05) << duration;

    std::vector<uint8_t> decoded;
    ASSERT_EQ(run_command("ffmpeg -v error -i " + quoted(out) + " -frames:v 1 -y " +
                          quoted(dir.path + "/f.png")),
              0);
    ASSERT_TRUE(decode_rgb(dir.path + "/f.png", 64, 36, decoded));
    // Offset 1728 is the first pixel of row 9, as a row takes 192 bytes. The margins allow for
    // lossy compression and the conversion to YUV and back.
    EXPECT_NEAR(decoded[32 * 3 * 18 + 0], 220, 12);
    EXPECT_LT(decoded[32 * 3 * 18 + 1], 20);
    EXPECT_LT(decoded[32 * 3 * 18 + 2], 20);
  }
}

TEST(VideoEncoder, EncoderFailureIsReported) {
  TempDir dir;
  VideoEncoder encoder;
  std::string error;
  // ffmpeg starts but cannot open its output: it fails and stops reading.
  ASSERT_TRUE(video_open(encoder, small_video(dir.path + "/no/such/folder/x.mp4"), error)) << error;
  // Without this, writing to the pipe after ffmpeg has gone would kill the test process instead of
  // returning an error.
  signal(SIGPIPE, SIG_IGN);
  std::vector<uint8_t> frame(64 * 36 * 3, 0);
  bool written = true;
  // 400 frames are about 2.7 MB, far more than a pipe normally holds, so the writes cannot all be
  // absorbed unread. The loop ends at the first failed write.
  for (int f = 0; f < 400 && written; ++f)
    written = video_write_frame(encoder, frame.data(), frame.size(), error);
  std::string close_error;
  // Closing is needed even after a failed write: it collects the child and yields the exit status
  // that the message is built from.
  const bool closed = video_close(encoder, close_error);
  EXPECT_FALSE(closed);
  EXPECT_NE(close_error.find("ffmpeg failed"), std::string::npos) << close_error;
}
