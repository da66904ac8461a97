/*
 * Runs command lines through capture_options_parse and checks the resulting CaptureOptions or the
 * error text. The larger tests are tables with one loop each, and the command line is printed on
 * failure so the row can be found. Expected values rest on a show whose last frame is 11881 at 60
 * fps and on the default size, rate, moments and soundtrack, so a change to one of those means
 * changing rows here.
 */
#include "capture_options.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "capture_usage.h"

namespace {

// Splits the line at whitespace, so an argument that itself contains a space cannot be passed this
// way. argv points into the strings of words, which is why words is filled completely before the
// first pointer is taken: a later push_back could move the strings.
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
  // Rows that leave out an option pin its default: 1920x1080, 60 fps, and the whole show from
  // frame 0. Times scale with the rate, so 190s at 30 fps is frame 5700 and 195.5s is 5865.
  // 0.0015s at 1000 fps is 1.5 frames and is expected to give frame 2. At 24 fps the show ends at
  // 11881 / 60 * 24 = 4752.4, and the expected last frame is 4753. An empty audio means no
  // soundtrack is chosen, as for PNG frames and --no-audio.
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
  // The moments stay the seconds that were typed, in that order, and are not snapped to frame
  // times; hence the exact comparison.
  EXPECT_EQ(o.moments, (std::vector<double>{20.0, 114.87, 192.5}));
  EXPECT_EQ(o.columns, 2);
  EXPECT_EQ(o.thumb_width, 240);

  // Evenly spread: the middles of four equal parts of the show (last frame 11881 at 60 fps).
  ASSERT_TRUE(parse("--sheet s.png --moments 4", o, error)) << error;
  ASSERT_EQ(o.moments.size(), 4u);
  // 735 / 44100 is exactly 1/60, so the show lasts 198.0167 s and the first of the four moments is
  // 198.0167 * 0.5 / 4 = 24.752 s.
  const double show = 11881 * 735 / 44100.0;
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(o.moments[k], show * (k + 0.5) / 4, 1e-9);
}

// The frames drawn are shrunk into the thumbnails, never blown up: without --thumb-width,
// frames narrower than the default thumbnail are placed at their own width.
TEST(CaptureOptions, SheetThumbnailsFollowASmallSize) {
  struct Case {
    const char* line;
    int thumb_width;
  };
  // The first row pins the default of 480. Frames 480 wide are the boundary, where nothing needs
  // lowering, and 320 wide frames pull the default down to 320. A typed width equal to or below
  // the frame width is kept as it is.
  const Case cases[] = {
      {"--sheet s.png", 480},
      {"--sheet s.png --size 320x180", 320},
      {"--sheet s.png --size 480x270", 480},
      {"--sheet s.png --size 320x180 --thumb-width 320", 320},
      {"--sheet s.png --size 320x180 --thumb-width 100", 100},
  };
  for (const Case& c : cases) {
    CaptureOptions o;
    std::string error;
    ASSERT_TRUE(parse(c.line, o, error)) << c.line << ": " << error;
    EXPECT_EQ(o.thumb_width, c.thumb_width) << c.line;
  }
}

// A bare --from or --to number is a frame: the capture says which frames and show times
// that is, so a 190 meant as seconds is noticed before the capture starts.
TEST(CaptureOptions, BareFrameNumbersAreSaidBack) {
  struct Case {
    const char* line;
    const char* note;
  };
  // Frame 190 at 60 fps is 190 / 60 = 3.167 s, far from the 190 s that may have been meant. Only
  // bare nonzero bounds are named: 10s drops out of the second row and the bare 0 out of the chunk
  // row. With no such bound the note is empty.
  const Case cases[] = {
      {"--png f --from 190 --to 195",
       "--from 190 and --to 195 are frame numbers: frames 190 to 195 at 60 fps, 3.167 s to "
       "3.250 s into the show; for seconds write 190s and 195s"},
      {"--png f --from 10s --to 700",
       "--to 700 is a frame number: frame 700 at 60 fps, 11.667 s "
       "into the show; for seconds write 700s"},
      {"--mp4 a.mp4 --fps 30 --from 300 --to 11s",
       "--from 300 is a frame number: frame 300 at 30 fps, 10.000 s into the show; for seconds "
       "write 300s"},
      {"--mp4 a.mp4 --from 0 --to 60 --chunk 2/2",
       "--to 60 is a frame number: frame 60 at 60 fps, 1.000 s into the show; for seconds write "
       "60s"},
      {"--png f --from 190s --to 195s", ""},
      {"--png f --from 0 --to 0", ""},
      {"--png f", ""},
  };
  for (const Case& c : cases) {
    CaptureOptions o;
    std::string error;
    ASSERT_TRUE(parse(c.line, o, error)) << c.line << ": " << error;
    EXPECT_EQ(capture_range_note(o), c.note) << c.line;
  }
}

// Each window must hold at least one default moment, so the list can be edited as long as the
// three sights stay on the sheet. The bounds are exclusive: 24.0 does not count for the swarm,
// while 40.0 does. 114.87 serves the bunny and 192.5 the strips.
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
  // Each row pins the reason for the refusal, not just the refusal. 11882 is one past the last
  // frame, 199s is frame 11940, and 200 s lies beyond the 198.02 s show. In the mixed-unit rows,
  // 190s becomes frame 11400 and 1s frame 60, so the range is empty and the hint names the bare
  // number. A --thumb-width of 4096 is measured against the default 1920, hence "by default" in
  // its message. --audio followed by --no-audio is a missing value, whereas --audio x.mp3
  // --no-audio is a conflict.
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
      {"--png a --from 190s --to 195",
       "empty frame range: --from 11400 is after --to 195 (a bare number is a frame: write 195s "
       "for seconds)"},
      {"--png a --from 190 --to 1s",
       "empty frame range: --from 190 is after --to 60 (a bare "
       "number is a frame: write 190s for seconds)"},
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
      {"--sheet s.png --size 320x180 --thumb-width 480",
       "--thumb-width 480 is wider than the frames drawn (320x180): thumbnails are scaled down "
       "from them, so give at most 320 or a larger --size"},
      {"--sheet s.png --thumb-width 4096",
       "--thumb-width 4096 is wider than the frames drawn (1920x1080 by default)"},
      {"--sheet s.png --thumb-width 32", "bad value for --thumb-width"},
      {"--png a --quiet=yes", "takes no value"},
      {"--png a --frobnicate", "unknown option --frobnicate"},
      {"--png a extra", "unexpected argument 'extra'"},
      // A value that begins with -- is a forgotten value, not a file name.
      {"--sheet --quiet", "--sheet needs a value, not '--quiet'"},
      {"--png a --size --fps 30", "--size needs a value, not '--fps'"},
      {"--png=--quiet", "--png needs a value, not '--quiet'"},
      {"--mp4 a.mp4 --audio --no-audio", "--audio needs a value, not '--no-audio'"},
      {"--sheet s.png --at 3ss", "bad value for --at"},
      {"--sheet s.png --at s", "bad value for --at"},
      {"--png a --chunk 0/4", "bad value for --chunk: '0/4'"},
      {"--png a --chunk 5/4", "bad value for --chunk: '5/4'"},
      {"--png a --chunk K/0", "bad value for --chunk: 'K/0'"},
      {"--png a --chunk 1/0", "bad value for --chunk: '1/0'"},
      {"--png a --chunk 1", "bad value for --chunk"},
      {"--png a --chunk 1/4/2", "bad value for --chunk"},
      {"--png a --from 10 --to 12 --chunk 1/4", "only 3 frames, fewer than 4 chunks"},
      {"--sheet s.png --chunk 1/2", "a contact sheet has none"},
      {"--mp4 a.mp4 --chunk 1/2 --audio x.mp3", "a chunk is video only"},
      {"--png a --knobs 2:0.35(45)x", "--knobs: bad knob entry 1"},
      {"--png a --knobs-file /nonexistent/knobs.txt", "cannot read --knobs-file"},
      {"--png a --knobs 2:0.35(45) --knobs 3:0.35(45)", "exclude each other"},
      {"--join out.mp4", "needs the chunk files"},
      {"--join out.mp4 a.mp4 --size 320x180", "--size does not belong to --join"},
      {"--join out.mp4 a.mp4 --chunk 1/2", "--chunk does not belong to --join"},
      {"--join out.mp4 --png a a.mp4", "exclude each other"},
  };
  for (const Case& c : cases) {
    CaptureOptions o;
    std::string error;
    EXPECT_FALSE(parse(c.line, o, error)) << c.line;
    // Only a part of the message has to match, so wording around it may change without touching
    // the table.
    EXPECT_NE(error.find(c.message_part), std::string::npos) << c.line << " gave: " << error;
  }
}

// A bare number means seconds for --at, unlike --from and --to where it means a frame, so 20s and
// 20 must give the same moment and both forms may be mixed in one list.
TEST(CaptureOptions, AtTakesSecondsWithOrWithoutTheSuffix) {
  CaptureOptions o;
  std::string error;
  ASSERT_TRUE(parse("--sheet s.png --at 20s,114.87,192.5s", o, error)) << error;
  EXPECT_EQ(o.moments, (std::vector<double>{20.0, 114.87, 192.5}));
}

TEST(CaptureOptions, ChunksAreContiguousPartsOfTheRange) {
  struct Case {
    const char* line;
    int64_t first, last, range_first, range_last;
  };
  // The expected first frames are range_first plus frames * (index - 1) / count, rounded down. The
  // 11882 frames of the show in 4 chunks make 2970.5 each: chunk 1 ends at 2969 and chunk 4 starts
  // at 8911, one frame longer than chunk 1. For 100 to 199 in thirds, chunk 2 covers offsets 33 to
  // 65, which is 133 to 165. The last row has as many chunks as frames, so each gets one.
  // range_first and range_last must keep the whole range in every row.
  const Case cases[] = {
      {"--mp4 a.mp4 --chunk 1/4", 0, 2969, 0, 11881},
      {"--mp4 a.mp4 --chunk 4/4", 8911, 11881, 0, 11881},
      {"--png a --from 100 --to 199 --chunk 2/3", 133, 165, 100, 199},
      {"--png a --from 100 --to 199 --chunk 1/1", 100, 199, 100, 199},
      {"--png a --from 5 --to 5 --chunk 1/1", 5, 5, 5, 5},
      {"--png a --from 0 --to 9 --chunk 10/10", 9, 9, 0, 9},
  };
  for (const Case& c : cases) {
    CaptureOptions o;
    std::string error;
    ASSERT_TRUE(parse(c.line, o, error)) << c.line << ": " << error;
    EXPECT_EQ(o.first_frame, c.first) << c.line;
    EXPECT_EQ(o.last_frame, c.last) << c.line;
    EXPECT_EQ(o.range_first, c.range_first) << c.line;
    EXPECT_EQ(o.range_last, c.range_last) << c.line;
  }
  // A video chunk carries no sound: the join adds it once.
  CaptureOptions o;
  std::string error;
  ASSERT_TRUE(parse("--mp4 a.mp4 --chunk 2/4", o, error)) << error;
  EXPECT_EQ(o.audio_path, "");
}

TEST(CaptureOptions, KnobsAndJoin) {
  // Built by hand because the knob list is a single argument with a space inside, which parse
  // would split in two. The trailing space must not count as a third entry.
  std::vector<const char*> argv = {"quenvarra-capture", "--png", "a", "--knobs",
                                   "2:0.35(45) 12:0.50(64) "};
  CaptureOptions o;
  std::string error;
  ASSERT_TRUE(capture_options_parse(static_cast<int>(argv.size()), argv.data(), o, error)) << error;
  ASSERT_EQ(o.knobs.size(), 2u);
  // In 12:0.50(64) the number before the colon is the index and the one in parentheses the count.
  EXPECT_EQ(o.knobs[1].index, 12);
  EXPECT_EQ(o.knobs[1].count, 64);

  ASSERT_TRUE(parse("--join out.mp4 c2.mp4 c1.mp4 --no-audio", o, error)) << error;
  EXPECT_EQ(o.output, CaptureOutput::join);
  // The chunk files stay in the order typed, c2 before c1; parsing does not sort them.
  EXPECT_EQ(o.join_chunks, (std::vector<std::string>{"c2.mp4", "c1.mp4"}));
  EXPECT_EQ(o.audio_path, "");
  ASSERT_TRUE(parse("--join out.mp4 c1.mp4", o, error)) << error;
  EXPECT_EQ(o.audio_path, "Pellimoor.mp3");
}

TEST(CaptureOptions, HelpWinsOverEverythingElse) {
  CaptureOptions o;
  std::string error;
  ASSERT_TRUE(parse("--fps 0 --help", o, error) == false);  // an earlier error still counts
  // Arguments are taken from left to right, so --help in front ends the parse before the bad --fps
  // value is looked at.
  ASSERT_TRUE(parse("--help --fps 0", o, error)) << error;
  EXPECT_TRUE(o.help);
  const std::string usage = capture_usage();
  // This list is kept by hand: an option added to the program is looked for in the usage text only
  // once it is named here.
  for (const char* option :
       {"--png",  "--mp4",     "--sheet",       "--size",       "--fps",      "--from",
        "--to",   "--at",      "--moments",     "--audio",      "--no-audio", "--ffmpeg",
        "--data", "--quiet",   "--knobs",       "--knobs-file", "--chunk",    "--join",
        "--crf",  "--columns", "--thumb-width", "--help",       "--verbose"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// What --join accepts is one column of the option table: its refusal names exactly those
// options (--check among them), and each one it names is accepted beside --join.
TEST(CaptureOptions, JoinRefusalNamesWhatJoinAccepts) {
  CaptureOptions o;
  std::string error;
  // --fps serves as the example of a refused option; the message must end with the accepted list
  // in parentheses.
  ASSERT_FALSE(parse("--join out.mp4 c1.mp4 --fps 30", o, error));
  const std::string head = "(--join takes ";
  const size_t at = error.find(head);
  ASSERT_NE(at, std::string::npos) << error;
  ASSERT_EQ(error.back(), ')') << error;
  // Takes the text between the head and the closing parenthesis; the final - 1 drops that
  // parenthesis.
  std::string list = error.substr(at + head.size(), error.size() - at - head.size() - 1);
  // Makes "A, B and C" into "A, B, C" so that one split at commas finds every name. Each pass
  // removes one " and ", so the loop ends.
  for (size_t pos; (pos = list.find(" and ")) != std::string::npos;) list.replace(pos, 5, ", ");
  std::set<std::string> named;
  std::istringstream words(list);
  for (std::string word; std::getline(words, word, ',');)
    named.insert(word.substr(word.find_first_not_of(' ')));
  // Comparing sets ignores the order of the names, but a missing or an additional one fails.
  EXPECT_EQ(named, (std::set<std::string>{"--audio", "--no-audio", "--ffmpeg", "--data", "--quiet",
                                          "--verbose", "--check"}));

  // These options take no value; the others get the word "value" after them. Without it, an option
  // such as --audio would take c1.mp4 as its value and leave the join without chunk files. A new
  // option without a value that --join accepts belongs in this set too.
  const std::set<std::string> flags = {"--no-audio", "--quiet", "--verbose", "--check"};
  for (const std::string& option : named) {
    const std::string line =
        "--join out.mp4 " + option + (flags.count(option) ? "" : " value") + " c1.mp4";
    EXPECT_TRUE(parse(line, o, error)) << line << ": " << error;
  }
}
