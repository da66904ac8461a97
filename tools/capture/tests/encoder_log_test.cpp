// The encoder's stderr: lines counted in whatever pieces they arrive, its addresses taken
// out, summed up in one line, the last line given as a failure's cause.
#include "encoder_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress_bar.h"
#include "video_encoder.h"

TEST(EncoderLog, CleansTheCodecPrefix) {
  struct Case {
    const char* line;
    const char* cleaned;
  };
  const Case cases[] = {
      {"[mp3 @ 0x55d0c8a1b2c0] Failed to read frame size: Could not seek to 1026.",
       "mp3: Failed to read frame size: Could not seek to 1026."},
      {"[h264 @ 0x7f00] Invalid NAL unit size (1234 > 56).",
       "h264: Invalid NAL unit size (1234 > 56)."},
      {"  pipe:0: Invalid argument  ", "pipe:0: Invalid argument"},
      {"[not a prefix] text", "[not a prefix] text"},
      {" \t ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(encoder_log_clean(c.line), c.cleaned) << c.line;
}

TEST(EncoderLog, SumsUpLinesInAnyPieces) {
  struct Case {
    std::vector<std::string> pieces;
    const char* summary;
    const char* cause;
  };
  const Case cases[] = {
      {{}, "", ""},
      {{"\n\n  \n"}, "", ""},
      {{"[mp3 @ 0x1] Failed to read ", "frame size\n"},
       "ffmpeg printed 1 line (mp3: Failed to read frame size); --verbose prints them as they come",
       ": mp3: Failed to read frame size"},
      {{"one\r", "two\n\nthree"},
       "ffmpeg printed 3 lines (first: one; last: three); --verbose prints them as they come",
       ": three"},
  };
  for (const Case& c : cases) {
    EncoderLog log;
    log.program = "ffmpeg";
    for (const std::string& piece : c.pieces) encoder_log_feed(log, piece.data(), piece.size());
    encoder_log_flush(log);
    EXPECT_EQ(encoder_log_summary(log), c.summary);
    EXPECT_EQ(encoder_log_cause(log), c.cause);
  }
}

// A real program's stderr goes through the log: its failure carries its last line, and
// our own stderr sees none of it.
TEST(EncoderLog, AFailingProgramsLastLineIsItsCause) {
  std::string error, cause;
  testing::internal::CaptureStderr();
  const int status = program_run(
      {"sh", "-c", "echo '[aac @ 0xdead] first' >&2; echo 'Invalid NAL unit size' >&2; exit 3"},
      nullptr, error, &cause);
  const std::string ours = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 3);
  EXPECT_EQ(cause, ": Invalid NAL unit size");
  EXPECT_EQ(ours, "");

  // A program that succeeds but printed lines: one line of ours sums them up.
  testing::internal::CaptureStderr();
  EXPECT_EQ(program_run({"sh", "-c", "echo '[mp3 @ 0x1] a' >&2; echo b >&2"}, nullptr, error), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "quenvarra-capture: sh printed 2 lines (first: mp3: a; last: b); --verbose prints "
            "them as they come\n");

  // A child the program leaves behind keeps the pipe open: the run still ends with the
  // program, with the lines the program wrote.
  testing::internal::CaptureStderr();
  const double began = progress_now();
  EXPECT_EQ(program_run({"sh", "-c", "echo left >&2; sleep 5 & exit 4"}, nullptr, error, &cause),
            4);
  EXPECT_LT(progress_now() - began, 3.0);
  EXPECT_EQ(cause, ": left");
  testing::internal::GetCapturedStderr();

  // --verbose: the program writes to our stderr itself.
  encoder_log_set_verbose(true);
  testing::internal::CaptureStderr();
  EXPECT_EQ(program_run({"sh", "-c", "echo '[mp3 @ 0x1] a' >&2; exit 1"}, nullptr, error, &cause),
            1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[mp3 @ 0x1] a\n");
  encoder_log_set_verbose(false);
}
