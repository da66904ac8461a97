// The show exactly as build/quenvarra runs it (the same library, knob bank and entry
// routine), which prints on stdout, once it has ended, when its clock origin was read:
// "origin_ns N" on CLOCK_MONOTONIC_RAW, the clock SDL's millisecond counter runs on.
// Tests compare it with the time the soundtrack was heard (sink_recorder).
// Two faults can be put in, so that a test can show that its measurement sees them (the
// show itself has no such switch; this program's link wraps the show's call to
// audio_start):
//   QUENVARRA_TEST_ORIGIN_DELAY_MS=N  the origin is read N ms after the output runs
//   QUENVARRA_TEST_UNCORK_DELAY_MS=N  the output is started N ms after the origin is read
#include <SDL.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "knobs/knob_bank.h"
#include "shell/show.h"

static KnobBank knob_bank;

static int64_t now_ns();
// When the output was confirmed running (the real audio_start returned), for comparing a
// put-in delay with what the test measures.
static std::atomic<int64_t> g_started_ns{0};

static int delay_ms(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atoi(value) : 0;
}

// audio_start(), as the linker's --wrap names it for the show's call.
extern "C" void __real__Z11audio_startv();
extern "C" void __wrap__Z11audio_startv() {
  const int uncork_delay = delay_ms("QUENVARRA_TEST_UNCORK_DELAY_MS");
  if (uncork_delay > 0) {
    std::thread([uncork_delay] {
      std::this_thread::sleep_for(std::chrono::milliseconds(uncork_delay));
      __real__Z11audio_startv();
      g_started_ns = now_ns();
    }).detach();
    return;
  }
  __real__Z11audio_startv();
  g_started_ns = now_ns();
  std::this_thread::sleep_for(
      std::chrono::milliseconds(delay_ms("QUENVARRA_TEST_ORIGIN_DELAY_MS")));
}

static int64_t now_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int main() {
  // Where SDL's millisecond 0 lies on the raw monotonic clock: read the moment a tick
  // begins (the counter truncates, so that moment is a whole millisecond).
  const uint32_t first = SDL_GetTicks();
  uint32_t tick = first;
  int64_t at = 0;
  while ((tick = SDL_GetTicks()) == first) at = now_ns();
  at = now_ns();
  const int64_t tick_zero_ns = at - static_cast<int64_t>(tick) * 1000000;

  const int status = show_main();
  // The origin is a whole millisecond reading: the moment lies within that millisecond.
  const int64_t origin_ns =
      tick_zero_ns + static_cast<int64_t>(g_show_loop.start_time) * 1000000 + 500000;
  std::printf("origin_ns %lld\nframes %u\nstarted_after_origin_ms %.1f\n",
              static_cast<long long>(origin_ns), g_show_loop.frames_presented,
              (g_started_ns.load() - origin_ns) / 1e6);
  std::fflush(stdout);
  return status;
}
