// The show exactly as build/quenvarra runs it (the same library, knob bank and entry
// routine), which prints on stdout, once it has ended, when its clock origin was read:
// "origin_ns N" on CLOCK_MONOTONIC_RAW, the clock SDL's millisecond counter runs on.
// Tests compare it with the time the soundtrack was heard (sink_recorder).
#include <SDL.h>
#include <time.h>

#include <cstdint>
#include <cstdio>

#include "knobs/knob_bank.h"
#include "shell/show.h"

static KnobBank knob_bank;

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
  std::printf("origin_ns %lld\nframes %u\n", static_cast<long long>(origin_ns),
              g_show_loop.frames_presented);
  std::fflush(stdout);
  return status;
}
