// Soundtrack output on the PulseAudio server (or anything that speaks its protocol).
// Why it is built this way (measured with the show rendering on both cores and two
// other busy processes): a mixer that decoded on the audio thread with a 23 ms buffer
// dropped out dozens of times a minute and fell behind the clock by every dropout, and a
// larger buffer filled with silence before the music began only moved the start late.
// So: the decoder runs ahead on a thread of its own (soundtrack_decoder), the output
// buffer is long (2 s, held by the server) and is filled with the first samples of the music while
// the stream is still corked, and audio_start uncorks it and returns once the server confirms that
// the stream plays; the clock origin is read right after, with the music's first sample at the
// sink. The server thread only copies samples and asks for a higher scheduling priority where the
// system allows it. Every wait for the server is bounded: a server that does not answer in time
// (stopped, hung) counts as absent and the show runs silent on the same clock; no call made while
// stopping waits for the server at all.
#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <thread>

#include "platform/platform.h"
#include "platform/sdl/soundtrack_decoder.h"

namespace {

constexpr int AUDIO_RATE = 44100;
constexpr int AUDIO_CHANNELS = 2;
constexpr size_t FRAME_BYTES = 2 * AUDIO_CHANNELS;
// What the server holds for this stream, whatever latency the sink runs at: on a loaded
// machine this process was seen to get no turn for over a second (while the server kept
// serving other clients), and a 400 ms buffer whose sink part other clients had cut to
// 10 ms left 250 ms to cover that, heard as a gap of 880 ms.
constexpr size_t BUFFER_FRAMES = AUDIO_RATE * 2;
constexpr size_t REFILL_FRAMES = AUDIO_RATE * 50 / 1000;   // asked for at least this much
constexpr size_t RESTART_FRAMES = AUDIO_RATE * 20 / 1000;  // playback resumes after an underrun
// Decoded before playback starts, so that the first (full) buffer is music and the decoder
// is still ahead after it.
constexpr size_t DECODED_BEFORE_PLAY = BUFFER_FRAMES + AUDIO_RATE;
// How long a server may take to answer before it counts as absent.
constexpr int CONNECT_TIMEOUT_MS = 3000;
constexpr int STREAM_TIMEOUT_MS = 2000;
constexpr int DECODE_TIMEOUT_MS = 2000;
constexpr uint32_t STREAM_HANDLE = 1;

struct AudioState {
  pa_threaded_mainloop* loop;
  pa_context* context;
  pa_stream* stream;
  bool connected;               // the context reached the ready state in time
  bool stream_created;          // a decoder runs for handle STREAM_HANDLE
  std::atomic<bool> music;      // the write callback takes samples from the decoder
  std::atomic<bool> prefilled;  // the first full buffer has been written
  std::atomic<bool> uncorked;   // the server has confirmed that the stream plays
  std::atomic<bool> boosted;    // the server thread's priority has been raised (or tried)
};

AudioState g_audio{};

using Clock = std::chrono::steady_clock;

// QUENVARRA_AUDIO_REPORT (set to anything) prints, when the stream is freed, one line on
// stderr with the stream's own account (while it plays music) of a gap: how often the server ran
// out of samples and when, the frames the write callback filled with silence for want of decoded
// music (the decoder behind, or the file at its end) and from when, and how late and how long the
// write callbacks were. A gap with no underflow and no shortfall here was not made by this client.
// Nothing is printed without it.
struct StreamReport {
  static constexpr int KEPT = 8;  // underflows whose time is kept
  bool enabled;
  Clock::time_point uncorked_at;
  Clock::time_point last_write;  // the last write callback, while playing
  std::atomic<uint32_t> underflows;
  int underflow_ms[KEPT];     // after the uncork
  int quiet_before_ms[KEPT];  // since the last write callback, at each underflow
  // Silence filled in for music the decoder had not delivered (behind, or past the end).
  std::atomic<uint64_t> short_frames;
  std::atomic<uint32_t> short_writes;
  int first_short_ms;
  int64_t longest_wait_us;      // between two write callbacks, while playing
  int64_t longest_callback_us;  // one write callback's own work
  size_t largest_request;       // bytes asked for at once, while playing
};
StreamReport g_report{};

void report_reset() {
  g_report.enabled = std::getenv("QUENVARRA_AUDIO_REPORT") != nullptr;
  g_report.uncorked_at = Clock::time_point{};
  g_report.last_write = Clock::time_point{};
  g_report.underflows.store(0);
  g_report.short_frames.store(0);
  g_report.short_writes.store(0);
  g_report.first_short_ms = -1;
  g_report.longest_wait_us = g_report.longest_callback_us = 0;
  g_report.largest_request = 0;
}

int64_t microseconds(Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

// Runs on the server thread, like every stream callback.
void on_underflow(pa_stream*, void*) {
  const auto now = Clock::now();
  const uint32_t n = g_report.underflows.fetch_add(1);
  if (n >= StreamReport::KEPT) return;
  g_report.underflow_ms[n] = static_cast<int>(microseconds(now - g_report.uncorked_at) / 1000);
  g_report.quiet_before_ms[n] =
      g_report.last_write == Clock::time_point{}
          ? -1
          : static_cast<int>(microseconds(now - g_report.last_write) / 1000);
}

void report_print() {
  if (!g_report.enabled) return;
  const uint32_t underflows = g_report.underflows.load();
  std::fprintf(stderr,
               "audio: underflows %u, music short %llu frames in %u writes from %d ms, longest "
               "wait between writes %.1f ms, longest write callback %.2f ms, largest request "
               "%.1f ms",
               underflows, static_cast<unsigned long long>(g_report.short_frames.load()),
               g_report.short_writes.load(), g_report.first_short_ms,
               g_report.longest_wait_us / 1000.0, g_report.longest_callback_us / 1000.0,
               static_cast<double>(g_report.largest_request / FRAME_BYTES) * 1000.0 / AUDIO_RATE);
  for (uint32_t i = 0; i < underflows && i < StreamReport::KEPT; ++i)
    std::fprintf(stderr, "%s%d ms (%d ms after a write)", i == 0 ? "; underflow at " : ", ",
                 g_report.underflow_ms[i], g_report.quiet_before_ms[i]);
  std::fprintf(stderr, "\n");
}

// Server callbacks wake the waiting thread; a sleeping waiter is also scheduled sooner
// on a busy machine than one that polls.
struct Wakeup {
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t generation = 0;
};
Wakeup g_wakeup;

void wake_waiter() {
  std::lock_guard<std::mutex> lock(g_wakeup.mutex);
  ++g_wakeup.generation;
  g_wakeup.changed.notify_all();
}

// Waits for a condition that server callbacks make true, without holding the loop's lock
// while waiting; true when it held before the deadline.
template <typename Condition>
bool wait_for(Condition condition, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    uint64_t generation;
    {
      std::lock_guard<std::mutex> lock(g_wakeup.mutex);
      generation = g_wakeup.generation;
    }
    pa_threaded_mainloop_lock(g_audio.loop);
    const bool held = condition();
    pa_threaded_mainloop_unlock(g_audio.loop);
    if (held) return true;
    if (Clock::now() >= deadline) return false;
    std::unique_lock<std::mutex> lock(g_wakeup.mutex);
    g_wakeup.changed.wait_until(lock, deadline,
                                [generation] { return g_wakeup.generation != generation; });
  }
}

// The server thread must not be late: realtime round-robin where the system grants it,
// else the highest niceness it grants; otherwise it stays as it is (the long buffer
// still covers the stalls of a busy machine).
void raise_server_thread_priority() {
  sched_param realtime{};
  realtime.sched_priority = 10;
  if (pthread_setschedparam(pthread_self(), SCHED_RR, &realtime) == 0) return;
  const pid_t thread = static_cast<pid_t>(syscall(SYS_gettid));
  for (int nice = -15; nice < 0; nice += 5)
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) == 0) return;
}

void on_context_state(pa_context*, void*) { wake_waiter(); }

// Runs on the server thread: fills what the server asks for, music first, silence after
// the end of the file (or while the decoder is behind, which its lead of seconds prevents).
void on_writable(pa_stream* stream, size_t bytes, void*) {
  if (!g_audio.boosted.exchange(true)) raise_server_thread_priority();
  const bool timed = g_report.enabled && g_audio.uncorked.load() && g_audio.music.load();
  const auto called = timed ? Clock::now() : Clock::time_point{};
  if (timed) {
    if (g_report.last_write != Clock::time_point{})
      g_report.longest_wait_us =
          std::max(g_report.longest_wait_us, microseconds(called - g_report.last_write));
    g_report.largest_request = std::max(g_report.largest_request, bytes);
  }
  while (bytes >= FRAME_BYTES) {
    void* data = nullptr;
    size_t size = bytes;
    if (pa_stream_begin_write(stream, &data, &size) != 0 || data == nullptr) return;
    size -= size % FRAME_BYTES;
    if (size == 0) {
      pa_stream_cancel_write(stream);
      return;
    }
    int16_t* samples = static_cast<int16_t*>(data);
    const size_t frames = size / FRAME_BYTES;
    const size_t copied = g_audio.music.load() ? soundtrack_decoder_read(samples, frames) : 0;
    if (timed && copied < frames) {
      if (g_report.short_writes.fetch_add(1) == 0)
        g_report.first_short_ms =
            static_cast<int>(microseconds(called - g_report.uncorked_at) / 1000);
      g_report.short_frames.fetch_add(frames - copied);
    }
    for (size_t i = copied * AUDIO_CHANNELS; i < frames * AUDIO_CHANNELS; ++i) samples[i] = 0;
    if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) != 0) return;
    bytes -= size;
  }
  if (timed) {
    g_report.last_write = Clock::now();
    g_report.longest_callback_us =
        std::max(g_report.longest_callback_us, microseconds(g_report.last_write - called));
  }
  if (!g_audio.prefilled.exchange(true)) wake_waiter();
}

void on_uncorked(pa_stream*, int success, void*) {
  g_audio.uncorked.store(success != 0);
  wake_waiter();
}

void on_stream_state(pa_stream*, void*) { wake_waiter(); }

bool context_ready() {
  return g_audio.context != nullptr && pa_context_get_state(g_audio.context) == PA_CONTEXT_READY;
}

// Disconnects the stream; sends the request and does not wait for an answer.
void drop_stream() {
  if (g_audio.stream == nullptr) return;
  pa_stream_set_write_callback(g_audio.stream, nullptr, nullptr);
  pa_stream_set_underflow_callback(g_audio.stream, nullptr, nullptr);
  pa_stream_set_state_callback(g_audio.stream, nullptr, nullptr);
  pa_stream_disconnect(g_audio.stream);
  pa_stream_unref(g_audio.stream);
  g_audio.stream = nullptr;
}

// Gives up on the server: nothing more is sent, the loop thread ends.
void drop_server() {
  if (g_audio.loop == nullptr) return;
  pa_threaded_mainloop_lock(g_audio.loop);
  drop_stream();
  if (g_audio.context != nullptr) {
    pa_context_set_state_callback(g_audio.context, nullptr, nullptr);
    pa_context_disconnect(g_audio.context);
    pa_context_unref(g_audio.context);
    g_audio.context = nullptr;
  }
  pa_threaded_mainloop_unlock(g_audio.loop);
  pa_threaded_mainloop_stop(g_audio.loop);
  pa_threaded_mainloop_free(g_audio.loop);
  g_audio.loop = nullptr;
  g_audio.connected = false;
}

}  // namespace

void audio_init() {
  audio_free();
  g_audio.loop = pa_threaded_mainloop_new();
  if (g_audio.loop == nullptr) return;
  g_audio.context = pa_context_new(pa_threaded_mainloop_get_api(g_audio.loop), "Quenvarra");
  if (g_audio.context == nullptr || pa_threaded_mainloop_start(g_audio.loop) != 0) {
    drop_server();
    return;
  }
  pa_threaded_mainloop_lock(g_audio.loop);
  pa_context_set_state_callback(g_audio.context, on_context_state, nullptr);
  const bool connecting =
      pa_context_connect(g_audio.context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) == 0;
  pa_threaded_mainloop_unlock(g_audio.loop);
  // No server, or one that does not answer in time: silence.
  if (!connecting ||
      !wait_for(
          [] {
            const pa_context_state_t state = pa_context_get_state(g_audio.context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
          },
          CONNECT_TIMEOUT_MS) ||
      !wait_for(context_ready, 0)) {
    drop_server();
    return;
  }
  g_audio.connected = true;
}

uint32_t audio_stream_create(const char* file_name) {
  if (!g_audio.connected || g_audio.stream_created || file_name == nullptr) return 0;
  if (!soundtrack_decoder_open(file_name)) return 0;  // missing or unplayable: silence
  g_audio.stream_created = true;
  return STREAM_HANDLE;
}

void audio_channel_play(uint32_t stream) {
  if (stream != STREAM_HANDLE || !g_audio.stream_created || !g_audio.connected) return;
  // From the start: a stream played before is opened again from its first sample.
  if (g_audio.stream != nullptr) {
    audio_channel_stop(stream);
    pa_threaded_mainloop_lock(g_audio.loop);
    drop_stream();
    pa_threaded_mainloop_unlock(g_audio.loop);
  }
  soundtrack_decoder_wait(DECODED_BEFORE_PLAY, DECODE_TIMEOUT_MS);

  const pa_sample_spec format{PA_SAMPLE_S16LE, AUDIO_RATE, AUDIO_CHANNELS};
  pa_buffer_attr buffer{};
  buffer.maxlength = static_cast<uint32_t>(-1);
  buffer.tlength = static_cast<uint32_t>(BUFFER_FRAMES * FRAME_BYTES);
  buffer.prebuf = static_cast<uint32_t>(RESTART_FRAMES * FRAME_BYTES);
  buffer.minreq = static_cast<uint32_t>(REFILL_FRAMES * FRAME_BYTES);
  buffer.fragsize = static_cast<uint32_t>(-1);

  pa_threaded_mainloop_lock(g_audio.loop);
  g_audio.music.store(true);
  g_audio.prefilled.store(false);
  g_audio.uncorked.store(false);
  report_reset();
  g_audio.stream = pa_stream_new(g_audio.context, "Pellimoor", &format, nullptr);
  bool connecting = false;
  if (g_audio.stream != nullptr) {
    pa_stream_set_state_callback(g_audio.stream, on_stream_state, nullptr);
    pa_stream_set_write_callback(g_audio.stream, on_writable, nullptr);
    pa_stream_set_underflow_callback(g_audio.stream, on_underflow, nullptr);
    // Corked: the server takes the first buffer of music but plays nothing until
    // audio_start. No latency adjustment: with it the server counts the sink's own
    // buffer as part of the stream's, and keeps only the rest queued for this stream.
    const auto flags = PA_STREAM_START_CORKED;
    connecting =
        pa_stream_connect_playback(g_audio.stream, nullptr, &buffer, flags, nullptr, nullptr) == 0;
  }
  pa_threaded_mainloop_unlock(g_audio.loop);
  const bool ready =
      connecting &&
      wait_for(
          [] {
            const pa_stream_state_t state = pa_stream_get_state(g_audio.stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
          },
          STREAM_TIMEOUT_MS) &&
      wait_for([] { return pa_stream_get_state(g_audio.stream) == PA_STREAM_READY; }, 0) &&
      wait_for([] { return g_audio.prefilled.load(); }, STREAM_TIMEOUT_MS);
  if (!ready) drop_server();  // the server stopped answering: silence from here on
}

void audio_start() {
  if (g_audio.stream == nullptr) return;
  // The caller reads the clock origin as soon as this returns, and on a busy machine a
  // woken thread can wait tens of milliseconds for a core: for this one wait the thread
  // runs at realtime priority where the system grants it, then as before.
  int policy = SCHED_OTHER;
  sched_param before{};
  const bool known = pthread_getschedparam(pthread_self(), &policy, &before) == 0;
  sched_param realtime{};
  realtime.sched_priority = 10;
  const bool raised = known && policy == SCHED_OTHER &&
                      pthread_setschedparam(pthread_self(), SCHED_RR, &realtime) == 0;

  pa_threaded_mainloop_lock(g_audio.loop);
  g_audio.uncorked.store(false);
  g_report.uncorked_at = Clock::now();
  pa_operation* uncork = pa_stream_cork(g_audio.stream, 0, on_uncorked, nullptr);
  if (uncork != nullptr) pa_operation_unref(uncork);
  pa_threaded_mainloop_unlock(g_audio.loop);
  // Return once the server has set the stream playing, so that the clock origin read next
  // matches the first sample. Its confirmation leaves as soon as the stream runs (the
  // sink takes the first samples within its own short period); the "started" report would
  // come later, after the first samples have been taken and a further hop in the server.
  const bool started = wait_for([] { return g_audio.uncorked.load(); }, STREAM_TIMEOUT_MS);

  if (raised) pthread_setschedparam(pthread_self(), policy, &before);
  if (!started) drop_server();
}

void audio_channel_stop(uint32_t stream) {
  if (stream != STREAM_HANDLE || g_audio.stream == nullptr) return;
  pa_threaded_mainloop_lock(g_audio.loop);
  g_audio.music.store(false);
  for (pa_operation* op : {pa_stream_cork(g_audio.stream, 1, nullptr, nullptr),
                           pa_stream_flush(g_audio.stream, nullptr, nullptr)})
    if (op != nullptr) pa_operation_unref(op);
  pa_threaded_mainloop_unlock(g_audio.loop);
}

void audio_stream_free(uint32_t stream) {
  if (stream != STREAM_HANDLE || !g_audio.stream_created) return;
  if (g_audio.loop != nullptr) {
    pa_threaded_mainloop_lock(g_audio.loop);
    g_audio.music.store(false);
    drop_stream();
    pa_threaded_mainloop_unlock(g_audio.loop);
    report_print();
  }
  soundtrack_decoder_close();
  g_audio.stream_created = false;
}

void audio_free() {
  if (g_audio.stream_created) audio_stream_free(STREAM_HANDLE);
  drop_server();
  g_audio.music.store(false);
  g_audio.prefilled.store(false);
  g_audio.uncorked.store(false);
  g_audio.boosted.store(false);
}
