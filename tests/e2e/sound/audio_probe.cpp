// audio_probe FILE PLAY_MS: measures how late the soundtrack is heard after the clock
// origin. It records the PulseAudio sink monitor (nullsink.monitor) through parec,
// makes the show's audio calls in the show's order (init, create, play, start, then
// the clock origin), and prints "onset_ms N": the milliseconds from the origin to the
// first loud block on the monitor, or "onset_ms none" when nothing was heard.
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "sink_monitor.h"
#include "platform/platform.h"

namespace {

constexpr int RATE = 44100;
constexpr int BLOCK_SAMPLES = RATE / 200;  // 5 ms
constexpr int LOUD = 3000;                 // about -21 dBFS

std::atomic<bool> g_capturing{false};
std::atomic<bool> g_armed{false};
std::atomic<int64_t> g_onset_ticks{-1};

void read_monitor(int fd) {
  int16_t block[BLOCK_SAMPLES];
  for (;;) {
    size_t have = 0;
    while (have < sizeof block) {
      const ssize_t got = read(fd, reinterpret_cast<char*>(block) + have, sizeof block - have);
      if (got <= 0) return;
      have += static_cast<size_t>(got);
    }
    g_capturing.store(true);
    if (!g_armed.load() || g_onset_ticks.load() >= 0) continue;
    for (int16_t sample : block) {
      if (sample > LOUD || sample < -LOUD) {
        // The end of this block arrived now; its first loud sample was played earlier
        // by at most one block, so the measured delay errs on the late side.
        g_onset_ticks.store(SDL_GetTicks());
        break;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: audio_probe FILE PLAY_MS\n");
    return 2;
  }
  SDL_Init(0);
  int monitor_fd = -1;
  const pid_t recorder = sink_monitor_start(&monitor_fd);
  if (recorder < 0) {
    std::fprintf(stderr, "audio_probe: parec did not start\n");
    return 1;
  }
  std::thread reader(read_monitor, monitor_fd);
  for (int i = 0; i < 300 && !g_capturing.load(); ++i) SDL_Delay(10);
  if (!g_capturing.load()) std::fprintf(stderr, "audio_probe: the monitor gives no data\n");

  g_armed.store(true);
  audio_init();
  const uint32_t stream = audio_stream_create(argv[1]);
  audio_channel_play(stream);
  audio_start();
  const int64_t origin = SDL_GetTicks();
  SDL_Delay(static_cast<uint32_t>(std::atoi(argv[2])));
  audio_channel_stop(stream);
  audio_stream_free(stream);
  audio_free();

  kill(recorder, SIGTERM);
  waitpid(recorder, nullptr, 0);
  reader.join();
  const int64_t onset = g_onset_ticks.load();
  if (onset < 0) {
    std::printf("onset_ms none\n");
  } else {
    std::printf("onset_ms %lld\n", static_cast<long long>(onset - origin));
  }
  return 0;
}
