#include "capture_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

bool parse(const std::string& line, CaptureOptions& o, std::string& error) {
  std::vector<std::string> words = {"quenvarra-capture"};
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  return capture_options_parse(static_cast<int>(argv.size()), argv.data(), o, error);
}

}  // namespace

TEST(CaptureOptions, AcceptedCommandLines) {
  struct Case {
    const char* line;
    CaptureOutput output;
    const char* path;
    int width, height, fps;
    int64_t first, last;
    const char* audio;
  };
  const Case cases[] = {
      {"--mp4 show.mp4", CaptureOutput::video, "show.mp4", 1920, 1080, 60, 0, 11881,
       "Pellimoor.mp3"},
      {"--png out --size 320x180 --from 5 --to 9", CaptureOutput::png_frames, "out", 320, 180, 60,
       5, 9, ""},
      {"--png=out --size=1200x675 --to=0", CaptureOutput::png_frames, "out", 1200, 675, 60, 0, 0,
       ""},
      {"--mp4 a.mp4 --fps 30 --from 190s --to 195.5s --audio x.mp3", CaptureOutput::video, "a.mp4",
       1920, 1080, 30, 5700, 5865, "x.mp3"},
      {"--mp4 a.mp4 --no-audio --fps 24", CaptureOutput::video, "a.mp4", 1920, 1080, 24, 0, 4753,
       ""},
      {"--png f --from 11881", CaptureOutput::png_frames, "f", 1920, 1080, 60, 11881, 11881, ""},
      {"--png f --size 1x1 --fps 1000 --from 0s --to 0.0015s", CaptureOutput::png_frames, "f", 1, 1,
       1000, 0, 2, ""},
  };
  for (const Case& c : cases) {
    CaptureOptions o;
    std::string error;
    ASSERT_TRUE(parse(c.line, o, error)) << c.line << ": " << error;
    EXPECT_EQ(o.output, c.output) << c.line;
    EXPECT_EQ(o.output_path, c.path) << c.line;
    EXPECT_EQ(o.width, c.width) << c.line;
    EXPECT_EQ(o.height, c.height) << c.line;
    EXPECT_EQ(o.fps, c.fps) << c.line;
    EXPECT_EQ(o.first_frame, c.first) << c.line;
    EXPECT_EQ(o.last_frame, c.last) << c.line;
    EXPECT_EQ(o.audio_path, c.audio) << c.line;
  }
}

TEST(CaptureOptions, ContactSheetMoments) {
  CaptureOptions o;
  std::string error;
  ASSERT_TRUE(parse("--sheet s.png", o, error)) << error;
  EXPECT_EQ(o.moments, CAPTURE_DEFAULT_MOMENTS);

  ASSERT_TRUE(parse("--sheet s.png --at 20,114.87,192.5 --columns 2 --thumb-width 240", o, error))
      << error;
  EXPECT_EQ(o.moments, (std::vector<double>{20.0, 114.87, 192.5}));
  EXPECT_EQ(o.columns, 2);
  EXPECT_EQ(o.thumb_width, 240);

  // Evenly spread: the middles of four equal parts of the show (last frame 11881 at 60 fps).
  ASSERT_TRUE(parse("--sheet s.png --moments 4", o, error)) << error;
  ASSERT_EQ(o.moments.size(), 4u);
  const double show = 11881 * 735 / 44100.0;
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(o.moments[k], show * (k + 0.5) / 4, 1e-9);
}

TEST(CaptureOptions, DefaultMomentsShowSwarmFieldAndBothPictures) {
  bool bunny = false, strips = false, swarm = false;
  for (double t : CAPTURE_DEFAULT_MOMENTS) {
    bunny |= t > 114.0 && t < 115.7;   // the bunny card near its widest
    strips |= t > 191.6 && t < 194.0;  // both title strips on screen
    swarm |= t > 24.0 && t < 61.0;     // full swarm at full brightness on the sphere
  }
  EXPECT_TRUE(bunny);
  EXPECT_TRUE(strips);
  EXPECT_TRUE(swarm);
}

TEST(CaptureOptions, RejectedCommandLinesSayWhy) {
  struct Case {
    const char* line;
    const char* message_part;
  };
  const Case cases[] = {
      {"", "choose an output"},
      {"--size 320x180", "choose an output"},
      {"--png a --mp4 b.mp4", "exclude each other"},
      {"--png", "--png needs a value"},
      {"--png a --size 320", "bad value for --size"},
      {"--png a --size 0x180", "bad value for --size"},
      {"--png a --size 320x-2", "bad value for --size"},
      {"--png a --size 99999x10", "bad value for --size"},
      {"--png a --fps 0", "bad value for --fps"},
      {"--png a --fps 60.5", "bad value for --fps"},
      {"--png a --fps 1001", "bad value for --fps"},
      {"--png a --from -1", "bad value for --from"},
      {"--png a --from ten", "bad value for --from"},
      {"--png a --to 5x", "bad value for --to"},
      {"--png a --from 9 --to 5", "empty frame range"},
      {"--png a --to 11882", "ends with frame 11881"},
      {"--png a --from 199s", "ends with frame 11881"},
      {"--mp4 a.mp4 --size 321x180", "even width and height"},
      {"--mp4 a.mp4 --audio x.mp3 --no-audio", "exclude each other"},
      {"--png a --no-audio", "belong to --mp4"},
      {"--png a --at 3", "belong to --sheet"},
      {"--sheet s.png --from 3", "--at or --moments"},
      {"--sheet s.png --at 3,,4", "bad value for --at"},
      {"--sheet s.png --at 3,200", "after the end of the show"},
      {"--sheet s.png --at 3 --moments 2", "exclude each other"},
      {"--sheet s.png --moments 0", "bad value for --moments"},
      {"--sheet s.png --size 320x180", "larger than the picture width"},
      {"--sheet s.png --thumb-width 32", "bad value for --thumb-width"},
      {"--png a --quiet=yes", "takes no value"},
      {"--png a --frobnicate", "unknown option --frobnicate"},
      {"--png a extra", "unexpected argument 'extra'"},
  };
  for (const Case& c : cases) {
    CaptureOptions o;
    std::string error;
    EXPECT_FALSE(parse(c.line, o, error)) << c.line;
    EXPECT_NE(error.find(c.message_part), std::string::npos) << c.line << " gave: " << error;
  }
}

TEST(CaptureOptions, HelpWinsOverEverythingElse) {
  CaptureOptions o;
  std::string error;
  ASSERT_TRUE(parse("--fps 0 --help", o, error) == false);  // an earlier error still counts
  ASSERT_TRUE(parse("--help --fps 0", o, error)) << error;
  EXPECT_TRUE(o.help);
  const std::string usage = capture_usage();
  for (const char* option :
       {"--png", "--mp4", "--sheet", "--size", "--fps", "--from", "--to", "--at", "--moments",
        "--audio", "--no-audio", "--ffmpeg", "--data", "--quiet"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}
