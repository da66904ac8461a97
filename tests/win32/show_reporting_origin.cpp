// The Windows show exactly as quenvarra.exe runs it, which prints on stdout, once it has
// ended, when its clock origin was read: "origin_ns N" on the performance counter in
// nanoseconds (under Wine that counter is the host's CLOCK_MONOTONIC_RAW, the clock of the
// Linux sound recorder), and "tick_step_ms N", the largest step seen in the millisecond
// clock while its zero was located (1 when it is good to the millisecond).
#include <windows.h>
// (windows.h first: mmsystem.h needs its types.)
#include <mmsystem.h>

#include <cstdint>
#include <cstdio>

#include "knobs/knob_bank.h"
#include "shell/show.h"

static KnobBank knob_bank;

static int64_t counter_ns() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<int64_t>(now.QuadPart / frequency.QuadPart * 1000000000 +
                              now.QuadPart % frequency.QuadPart * 1000000000 / frequency.QuadPart);
}

int main() {
  // Where the millisecond clock's 0 lies on the counter: read the moment a tick begins,
  // a few times, and keep the earliest (the reading least delayed by the scheduler).
  timeBeginPeriod(1);
  int64_t tick_zero_ns = INT64_MAX;
  DWORD step = 0;
  for (int i = 0; i < 20; ++i) {
    const DWORD first = timeGetTime();
    DWORD tick = first;
    while ((tick = timeGetTime()) == first) {
    }
    const int64_t at = counter_ns();
    if (tick - first > step) step = tick - first;
    const int64_t zero = at - static_cast<int64_t>(tick) * 1000000;
    if (zero < tick_zero_ns) tick_zero_ns = zero;
  }

  const int status = show_main();
  const int64_t origin_ns =
      tick_zero_ns + static_cast<int64_t>(g_show_loop.start_time) * 1000000 + 500000;
  std::printf("origin_ns %lld\ntick_step_ms %lu\nframes %u\n", static_cast<long long>(origin_ns),
              static_cast<unsigned long>(step), g_show_loop.frames_presented);
  std::fflush(stdout);
  return status;
}
