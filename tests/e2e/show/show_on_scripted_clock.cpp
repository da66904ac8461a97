// Runs the real show, window and all, on a scripted millisecond clock, and checks how
// the main loop ends. The clock is the scripted test double (tests/doubles).
//   show_on_scripted_clock end    the show passes its last sample and ends by itself
//   show_on_scripted_clock quit   a quit request arrives during the second pass
// Exit code 0 when the loop ended as it should.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "scripted_clock.h"
#include "shell/show.h"

namespace {

enum Scenario { SCENARIO_END, SCENARIO_QUIT };

// Close to the top of the 32-bit range, so the counter wraps during the show.
constexpr uint32_t ORIGIN = 0xFFFFF000u;

// The origin, then exactly the last sample (198 s), then one millisecond more.
uint32_t end_reading(uint32_t call) {
  const uint32_t readings[] = {ORIGIN, ORIGIN + 198000u, ORIGIN + 198001u};
  return call < 3 ? readings[call] : ORIGIN + 198001u + 1000u * call;
}

// Ten milliseconds a pass; the quit request comes with the second pass's reading,
// before that pass drains its messages.
uint32_t quit_reading(uint32_t call) {
  if (call == 2) window_post_quit();
  return ORIGIN + 10u * call;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "end") != 0 && std::strcmp(argv[1], "quit") != 0)) {
    std::fprintf(stderr, "usage: show_on_scripted_clock end|quit\n");
    return 2;
  }
  const Scenario scenario = std::strcmp(argv[1], "end") == 0 ? SCENARIO_END : SCENARIO_QUIT;
  scripted_clock_set(scenario == SCENARIO_END ? end_reading : quit_reading);

  const int result = show_main();
  const ShowLoop& loop = g_show_loop;
  std::printf("result %d, clock readings %u, frames presented %u, last position %u\n", result,
              scripted_clock_calls(), loop.frames_presented, loop.last_position);

  // The clock is read once for the origin and once per pass; every pass presents a frame.
  const uint32_t want_frames = 2;
  const uint32_t want_last = scenario == SCENARIO_END ? 8731844u : 882u;
  const bool ok = result == 0 && loop.frames_presented == want_frames &&
                  scripted_clock_calls() == want_frames + 1 && loop.last_position == want_last;
  if (!ok) {
    std::fprintf(stderr, "FAIL: wanted %u frames, %u clock readings, last position %u\n",
                 want_frames, want_frames + 1, want_last);
    return 1;
  }
  return 0;
}
