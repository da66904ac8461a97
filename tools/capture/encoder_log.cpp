/*
 * Collects what a child program writes on its stderr, keeping the line count and the first and
 * last line. encoder_log_begin makes a pipe and starts a thread that passes what it reads to
 * encoder_log_feed; encoder_log_end sets the ended flag and joins that thread. The text fields and
 * the count have no lock, so the summary, cause and report functions belong after encoder_log_end.
 */
#include "encoder_log.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "capture_fail.h"

namespace {

struct EncoderLogState {
  std::atomic<bool> verbose{false};
};
EncoderLogState g_encoder_log;

// A line of ours quotes at most this much of one of theirs.
constexpr size_t LINE_QUOTE_CHARS = 160;

std::string quoted_line(const std::string& line) {
  if (line.size() <= LINE_QUOTE_CHARS) return line;
  return line.substr(0, LINE_QUOTE_CHARS) + "...";
}

void take_line(EncoderLog& log, const std::string& raw) {
  const std::string line = encoder_log_clean(raw);
  if (line.empty()) return;
  if (log.lines == 0) log.first = line;
  log.last = line;
  ++log.lines;
}

// How long the reader waits for more once the program has ended.
constexpr int AFTER_END_PAUSE_MS = 100;

void read_until_end(EncoderLog* log, int fd) {
  char buffer[4096];
  while (true) {
    pollfd readable{fd, POLLIN, 0};
    const int ready = poll(&readable, 1, AFTER_END_PAUSE_MS);
    if (ready < 0 && errno != EINTR) break;
    // ended is consulted after a wait that brought no data, not after each read, so a steady
    // backlog in the pipe is drained first.
    if (ready <= 0) {
      if (log->ended) break;
      continue;
    }
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    encoder_log_feed(*log, buffer, static_cast<size_t>(n));
  }
  // The thread owns the read end of the pipe, so it closes it after counting an unfinished last
  // line.
  encoder_log_flush(*log);
  close(fd);
}

}  // namespace

void encoder_log_set_verbose(bool verbose) { g_encoder_log.verbose = verbose; }

std::string encoder_log_clean(const std::string& line) {
  const size_t begin = line.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  const size_t end = line.find_last_not_of(" \t");
  std::string text = line.substr(begin, end - begin + 1);
  // "[name @ 0xADDRESS] message"
  const size_t at = text.find(" @ 0x");
  const size_t close = text.find("] ");
  // The name starts at index 1, so its length is at - 1: in "[mp3 @ 0x55] text" at is 4 and three
  // characters are kept.
  if (text[0] == '[' && at != std::string::npos && close != std::string::npos && at < close)
    text = text.substr(1, at - 1) + ": " + text.substr(close + 2);
  return text;
}

void encoder_log_feed(EncoderLog& log, const char* text, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    // For \r\n the second character finds partial empty, and take_line ignores blank lines.
    if (text[i] == '\n' || text[i] == '\r') {
      take_line(log, log.partial);
      log.partial.clear();
    } else {
      log.partial += text[i];
    }
  }
}

void encoder_log_flush(EncoderLog& log) {
  take_line(log, log.partial);
  log.partial.clear();
}

int encoder_log_begin(EncoderLog& log, const std::string& program) {
  // An earlier reader must be joined before the fields are reset under it; assigning to a joinable
  // std::thread would also terminate the process.
  encoder_log_end(log);
  log.ended = false;
  log.program = program;
  log.lines = 0;
  log.first.clear();
  log.last.clear();
  log.partial.clear();
  if (g_encoder_log.verbose) return -1;
  int fds[2];
  // O_CLOEXEC keeps other programs from inheriting the write end across exec, which would delay
  // the end of file.
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  // The stop signals go to the drawing thread, which checks for them between frames; the
  // reader inherits the blocked set.
  sigset_t stop_signals, previous;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, &previous);
  log.reader = std::thread(read_until_end, &log, fds[0]);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return fds[1];
}

void encoder_log_end(EncoderLog& log) {
  // The flag goes up before the join, or the reader could wait for as long as some process holds
  // the pipe open.
  log.ended = true;
  if (log.reader.joinable()) log.reader.join();
}

std::string encoder_log_summary(const EncoderLog& log) {
  if (log.lines == 0) return "";
  std::string text =
      log.program + " printed " +
      (log.lines == 1 ? std::string("1 line") : std::to_string(log.lines) + " lines") + " (";
  if (log.lines == 1)
    text += quoted_line(log.first);
  else
    text += "first: " + quoted_line(log.first) + "; last: " + quoted_line(log.last);
  return text + "); --verbose prints them as they come";
}

std::string encoder_log_cause(const EncoderLog& log) {
  return log.lines == 0 ? std::string() : ": " + quoted_line(log.last);
}

void encoder_log_report(const EncoderLog& log) {
  const std::string summary = encoder_log_summary(log);
  if (!summary.empty()) std::fprintf(stderr, "%s: %s\n", CAPTURE_PROGRAM, summary.c_str());
}
