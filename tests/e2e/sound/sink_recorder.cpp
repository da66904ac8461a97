// sink_recorder OUT.raw: records the PulseAudio null sink's monitor (nullsink.monitor)
// as raw 16-bit mono at 44100 Hz until SIGINT or SIGTERM, then prints "start_ns N": when
// the recording's first sample was played, on CLOCK_MONOTONIC_RAW (the show's clock).
//
// The monitor hands over blocks shortly after the sink has played them, never before, so
// every block gives an upper bound of the start: its arrival time minus the duration of the
// samples received before it. The smallest bound over the whole recording is the estimate;
// it errs late by at most the sink's block length plus the quickest wake-up of this reader.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "sink_monitor.h"

namespace {

constexpr int64_t RATE = 44100;
volatile sig_atomic_t g_stop = 0;

void request_stop(int) { g_stop = 1; }

int64_t now_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sink_recorder OUT.raw\n");
    return 2;
  }
  struct sigaction stop {};
  stop.sa_handler = request_stop;
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);

  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::fprintf(stderr, "sink_recorder: cannot write %s\n", argv[1]);
    return 1;
  }
  int monitor_fd = -1;
  const pid_t recorder = sink_monitor_start(&monitor_fd);
  if (recorder < 0) {
    std::fprintf(stderr, "sink_recorder: parec did not start\n");
    return 1;
  }

  int64_t bytes = 0;
  int64_t start_ns = INT64_MAX;
  int64_t last_ns = 0;
  char block[4096];
  while (!g_stop) {
    const ssize_t got = read(monitor_fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const int64_t arrived = now_ns();
    const int64_t samples_before = bytes / 2;
    const int64_t bound = arrived - samples_before * 1000000000 / RATE;
    if (bound < start_ns) start_ns = bound;
    bytes += got;
    last_ns = arrived;
    std::fwrite(block, 1, static_cast<size_t>(got), out);
  }
  kill(recorder, SIGTERM);
  waitpid(recorder, nullptr, 0);
  std::fclose(out);
  if (bytes == 0) {
    std::printf("start_ns none\n");
    return 1;
  }
  // Samples lost on the way (a starved recorder) would show as a recording shorter than
  // the time it took.
  std::printf("start_ns %lld\nsamples %lld\nlast_block_ns %lld\n", static_cast<long long>(start_ns),
              static_cast<long long>(bytes / 2), static_cast<long long>(last_ns));
  return 0;
}
