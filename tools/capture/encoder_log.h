#pragma once
// What the encoder programs (ffmpeg, ffprobe) print on their stderr. With --verbose they
// print to ours as they go; otherwise a thread reads their lines, and the capture says in
// one line of its own how many there were and which came first and last (a failure's
// message carries the last one, the most likely cause).
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

// --verbose: the encoders write to our stderr directly.
void encoder_log_set_verbose(bool verbose);

struct EncoderLog {
  std::string program;  // the name the summary gives, such as "ffmpeg"
  long lines = 0;       // lines that were not blank
  std::string first;    // the first and the last line, cleaned (see encoder_log_clean)
  std::string last;
  std::string partial;  // a line not yet ended
  std::thread reader;
  // Set once the program has ended: what it wrote is in the pipe by then, so the reader
  // stops at the first pause rather than wait for an end of file that a child the program
  // left behind (holding the pipe) might never give.
  std::atomic<bool> ended{false};
  // Its program has ended by then (a reader still waiting would wait for it).
  ~EncoderLog() {
    ended = true;
    if (reader.joinable()) reader.join();
  }
};

// "[mp3 @ 0x55d0c8a1b2c0] Failed to read frame size" -> "mp3: Failed to read frame size":
// the address means nothing to a reader. Other lines lose only surrounding blanks.
std::string encoder_log_clean(const std::string& line);

// Adds text as the program printed it (any piece of it); a line ends with \n or \r.
void encoder_log_feed(EncoderLog& log, const char* text, size_t size);
// Counts a last line that had no line end.
void encoder_log_flush(EncoderLog& log);

// Before a program starts: the descriptor to give it as its stderr, read by a thread of
// the log until the program ends; -1 (the program keeps ours) with --verbose or when no
// pipe can be made. The caller closes the descriptor once the program has it.
int encoder_log_begin(EncoderLog& log, const std::string& program);
// After the program has ended: waits for the reader to take the last lines.
void encoder_log_end(EncoderLog& log);

// "ffmpeg printed 3 lines (first: ...; last: ...); --verbose prints them as they come",
// or empty when it printed none.
std::string encoder_log_summary(const EncoderLog& log);
// ": <last line>" for a failure's message, or empty when the program printed nothing.
std::string encoder_log_cause(const EncoderLog& log);
// Prints the summary on stderr (nothing when there is none).
void encoder_log_report(const EncoderLog& log);
