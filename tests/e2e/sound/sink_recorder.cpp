// sink_recorder OUT.raw [--settle-ms N] [--fragment-ms N] [--no-feed] [--blocks LOG]
// Records the null sink's monitor (nullsink.monitor) as raw 16-bit mono at 44100 Hz until
// SIGINT or SIGTERM, and says when the recording's first sample was played, on
// CLOCK_MONOTONIC_RAW (the show's clock).
//
// Why it is built this way: right after a recording stream connects, samples take about a
// second to flow and the server's first timing figures are off by hundreds of milliseconds;
// a null sink with nothing playing into it also feeds its monitor slower than real time.
// Stamping the first blocks by their arrival time therefore put the start up to 0.4 s late.
// So the recorder first plays silence into the sink (the monitor then runs at the sink's
// pace), drops everything recorded in the first --settle-ms (1500 by default), and stamps
// every block after that from the server's timing info: the sample at the stream's read
// index was played "latency" before now (interpolated by the client library). Each block
// gives one estimate of when the file's first sample was played; the median is the answer
// and their spread and trend show whether the stamps can be trusted.
//
// Prints "recording_from_ns N" (flushed) once settled: sound played before that is not in
// the file, so a test starts what it measures after this line. At the end it prints
// "start_ns N" and the recorder's timing state (stamp_spread_us, stamp_trend_us,
// hole_samples, latency_us, ...). --blocks LOG writes one line per block from the very
// first one, with the arrival-time bound an arrival-stamping recorder would use next to
// the server's estimate (both for the first sample received, settled or not).
#include <pulse/pulseaudio.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t RATE = 44100;
// The server's stamps count as steady when 90% of the first seconds' ones lie within this
// of their median.
constexpr int64_t STEADY_US = 8000;
// The start is taken from the first seconds of the recording (the show starts right after
// it settles): a sink whose sample rate is off from the clock moves later estimates, and
// that movement is the sound's drift from the clock, reported as stamp_trend_us.
constexpr int64_t HEAD_NS = 5000000000;
volatile sig_atomic_t g_stop = 0;

void request_stop(int) { g_stop = 1; }

int64_t now_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Recorder {
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* feeder = nullptr;
  pa_stream* record = nullptr;
  std::FILE* out = nullptr;
  std::FILE* blocks = nullptr;
  bool feed = true;
  int64_t fragment_us = 10000;  // the blocks the server hands over
  int64_t settle_ns = 1500000000;
  int64_t connected_ns = 0;           // the recording stream was ready
  int64_t received = 0;               // samples received, settled or not
  int64_t written = 0;                // samples in the file
  int64_t holes = 0;                  // samples the server reported lost (written as zeros)
  int64_t first_block_ns = 0;         // arrival of the first block
  int64_t arrival_bound = INT64_MAX;  // an arrival-stamping recorder's start of sample 0 received
  bool settled = false;
  int64_t recording_from_ns = 0;
  int64_t settled_bound =
      INT64_MAX;                   // the same bound, for the file's sample 0, settled blocks only
  std::vector<int64_t> estimates;  // per settled block: when the file's sample 0 was played
  std::vector<int64_t> latencies_us;
  size_t head_blocks = 0;  // the estimates from the recording's first HEAD_NS
  std::atomic<bool> failed{false};
};

Recorder g_rec;

void on_feeder_writable(pa_stream* stream, size_t bytes, void*) {
  void* data = nullptr;
  size_t size = bytes;
  if (pa_stream_begin_write(stream, &data, &size) != 0 || data == nullptr) return;
  std::memset(data, 0, size);
  pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE);
}

// The server's view, right now, of when the sample at the stream's read index was played;
// false while the client library has no timing figures yet.
bool server_read_index_time(pa_stream* stream, int64_t* at_ns, int64_t* latency_us) {
  pa_usec_t latency = 0;
  int negative = 0;
  const int64_t before = now_ns();
  if (pa_stream_get_latency(stream, &latency, &negative) != 0) return false;
  const int64_t after = now_ns();
  const int64_t signed_us =
      negative ? -static_cast<int64_t>(latency) : static_cast<int64_t>(latency);
  *latency_us = signed_us;
  *at_ns = (before + after) / 2 - signed_us * 1000;
  return true;
}

void on_readable(pa_stream* stream, size_t, void*) {
  const void* data = nullptr;
  size_t bytes = 0;
  while (pa_stream_readable_size(stream) > 0) {
    if (pa_stream_peek(stream, &data, &bytes) != 0) {
      g_rec.failed.store(true);
      return;
    }
    if (bytes == 0) break;
    const int64_t arrived = now_ns();
    if (g_rec.received == 0) g_rec.first_block_ns = arrived;
    const int64_t samples = static_cast<int64_t>(bytes / 2);
    const int64_t bound = arrived - g_rec.received * 1000000000 / RATE;
    g_rec.arrival_bound = std::min(g_rec.arrival_bound, bound);
    if (g_rec.settled) {
      if (data != nullptr) {
        std::fwrite(data, 1, bytes, g_rec.out);
      } else {
        // A hole: samples lost on the way. Zeros keep the file on the sink's time line.
        static const int16_t zeros[4096] = {};
        for (int64_t left = samples; left > 0; left -= 4096)
          std::fwrite(zeros, 2, static_cast<size_t>(std::min<int64_t>(left, 4096)), g_rec.out);
        g_rec.holes += samples;
      }
      g_rec.written += samples;
      // The block's last sample was played before it arrived.
      if (arrived - g_rec.recording_from_ns < HEAD_NS)
        g_rec.settled_bound =
            std::min(g_rec.settled_bound, arrived - g_rec.written * 1000000000 / RATE);
    }
    g_rec.received += samples;
    pa_stream_drop(stream);

    int64_t read_index_ns = 0, latency_us = 0;
    const bool timed = server_read_index_time(stream, &read_index_ns, &latency_us);
    if (g_rec.blocks != nullptr)
      std::fprintf(g_rec.blocks, "%.1f %lld %lld %lld %lld %d\n",
                   (arrived - g_rec.connected_ns) / 1e6, static_cast<long long>(g_rec.received),
                   static_cast<long long>(g_rec.arrival_bound),
                   static_cast<long long>(read_index_ns - g_rec.received * 1000000000 / RATE),
                   static_cast<long long>(latency_us), g_rec.settled ? 1 : 0);
    if (!g_rec.settled && g_rec.received > 0 && arrived - g_rec.first_block_ns >= g_rec.settle_ns) {
      g_rec.settled = true;
      g_rec.recording_from_ns = timed ? read_index_ns : arrived;
      std::printf("recording_from_ns %lld\n", static_cast<long long>(g_rec.recording_from_ns));
      std::fflush(stdout);
    } else if (g_rec.settled && timed) {
      g_rec.estimates.push_back(read_index_ns - g_rec.written * 1000000000 / RATE);
      if (arrived - g_rec.recording_from_ns < HEAD_NS) g_rec.head_blocks = g_rec.estimates.size();
      g_rec.latencies_us.push_back(latency_us);
    }
  }
}

void on_state(pa_context*, void*) { pa_threaded_mainloop_signal(g_rec.loop, 0); }
void on_stream_state(pa_stream*, void*) { pa_threaded_mainloop_signal(g_rec.loop, 0); }

// Waits (with the loop locked) until the stream is ready; false when it failed.
bool wait_ready(pa_stream* stream) {
  for (;;) {
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) return true;
    if (!PA_STREAM_IS_GOOD(state)) return false;
    pa_threaded_mainloop_wait(g_rec.loop);
  }
}

bool connect_streams() {
  pa_threaded_mainloop_lock(g_rec.loop);
  pa_context_set_state_callback(g_rec.context, on_state, nullptr);
  bool ok = pa_context_connect(g_rec.context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) == 0;
  while (ok) {
    const pa_context_state_t state = pa_context_get_state(g_rec.context);
    if (state == PA_CONTEXT_READY) break;
    if (!PA_CONTEXT_IS_GOOD(state))
      ok = false;
    else
      pa_threaded_mainloop_wait(g_rec.loop);
  }
  if (ok && g_rec.feed) {
    // Silence into the sink, so that the sink runs at its own pace from now on.
    const pa_sample_spec stereo{PA_SAMPLE_S16LE, static_cast<uint32_t>(RATE), 2};
    g_rec.feeder = pa_stream_new(g_rec.context, "sink_recorder silence", &stereo, nullptr);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(100000, &stereo));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    ok = g_rec.feeder != nullptr;
    if (ok) {
      pa_stream_set_state_callback(g_rec.feeder, on_stream_state, nullptr);
      pa_stream_set_write_callback(g_rec.feeder, on_feeder_writable, nullptr);
      ok = pa_stream_connect_playback(g_rec.feeder, "nullsink", &attr, PA_STREAM_NOFLAGS, nullptr,
                                      nullptr) == 0 &&
           wait_ready(g_rec.feeder);
    }
  }
  if (ok) {
    const pa_sample_spec mono{PA_SAMPLE_S16LE, static_cast<uint32_t>(RATE), 1};
    g_rec.record = pa_stream_new(g_rec.context, "sink_recorder", &mono, nullptr);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize =
        static_cast<uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(g_rec.fragment_us), &mono));
    ok = g_rec.record != nullptr;
    if (ok) {
      pa_stream_set_state_callback(g_rec.record, on_stream_state, nullptr);
      pa_stream_set_read_callback(g_rec.record, on_readable, nullptr);
      const auto flags = static_cast<pa_stream_flags_t>(
          PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
      ok = pa_stream_connect_record(g_rec.record, "nullsink.monitor", &attr, flags) == 0 &&
           wait_ready(g_rec.record);
      g_rec.connected_ns = now_ns();
    }
  }
  pa_threaded_mainloop_unlock(g_rec.loop);
  return ok;
}

int64_t median(std::vector<int64_t> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const char* out_path = nullptr;
  const char* blocks_path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--settle-ms") == 0 && i + 1 < argc)
      g_rec.settle_ns = std::atoll(argv[++i]) * 1000000;
    else if (std::strcmp(argv[i], "--fragment-ms") == 0 && i + 1 < argc)
      g_rec.fragment_us = std::atoll(argv[++i]) * 1000;
    else if (std::strcmp(argv[i], "--no-feed") == 0)
      g_rec.feed = false;
    else if (std::strcmp(argv[i], "--blocks") == 0 && i + 1 < argc)
      blocks_path = argv[++i];
    else if (out_path == nullptr && argv[i][0] != '-')
      out_path = argv[i];
    else
      out_path = nullptr, i = argc;
  }
  if (out_path == nullptr) {
    std::fprintf(
        stderr,
        "usage: sink_recorder OUT.raw [--settle-ms N] [--fragment-ms N] [--no-feed] [--blocks LOG]\n");
    return 2;
  }
  struct sigaction stop {};
  stop.sa_handler = request_stop;
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);

  g_rec.out = std::fopen(out_path, "wb");
  if (blocks_path != nullptr) g_rec.blocks = std::fopen(blocks_path, "w");
  if (g_rec.out == nullptr) {
    std::fprintf(stderr, "sink_recorder: cannot write %s\n", out_path);
    return 1;
  }
  if (g_rec.blocks != nullptr)
    std::fprintf(g_rec.blocks,
                 "# ms_since_ready samples_received arrival_bound_ns "
                 "server_start_ns latency_us settled\n");
  g_rec.loop = pa_threaded_mainloop_new();
  g_rec.context = pa_context_new(pa_threaded_mainloop_get_api(g_rec.loop), "sink_recorder");
  if (pa_threaded_mainloop_start(g_rec.loop) != 0 || !connect_streams()) {
    std::fprintf(stderr, "sink_recorder: cannot record nullsink.monitor\n");
    return 1;
  }
  while (!g_stop && !g_rec.failed.load()) usleep(20000);

  pa_threaded_mainloop_lock(g_rec.loop);
  for (pa_stream* s : {g_rec.record, g_rec.feeder})
    if (s != nullptr) pa_stream_disconnect(s);
  pa_threaded_mainloop_unlock(g_rec.loop);
  pa_threaded_mainloop_stop(g_rec.loop);
  std::fclose(g_rec.out);
  if (g_rec.blocks != nullptr) std::fclose(g_rec.blocks);

  const size_t n = g_rec.estimates.size();
  std::printf("samples %lld\nhole_samples %lld\nfirst_block_after_ready_ms %.1f\n",
              static_cast<long long>(g_rec.written), static_cast<long long>(g_rec.holes),
              (g_rec.first_block_ns - g_rec.connected_ns) / 1e6);
  if (n < 10) {
    std::printf("start_ns none\ntimed_blocks %zu\n", n);
    return 1;
  }
  // Spread: how far the middle 90% of the first seconds' estimates lie from their median.
  // Trend: the median of the last tenth of all estimates less the start: how far the sink's
  // samples have moved from the clock by the end (a sink running fast makes it negative).
  const size_t h = std::max<size_t>(g_rec.head_blocks, 10);
  const std::vector<int64_t> head(g_rec.estimates.begin(), g_rec.estimates.begin() + h);
  const int64_t server_start = median(head);
  std::vector<int64_t> sorted = head;
  std::sort(sorted.begin(), sorted.end());
  const int64_t low = sorted[h / 20] - server_start, high = sorted[h - 1 - h / 20] - server_start;
  const std::vector<int64_t> tail(g_rec.estimates.end() - n / 10, g_rec.estimates.end());
  const int64_t trend = median(tail) - server_start;
  // The server's figures are the stamp when they agree among themselves (PulseAudio: within
  // 2 ms on a loaded machine); a server whose figures wander (PipeWire's PulseAudio service
  // here: swings of 16 to 43 ms) is stamped by the earliest settled arrival instead. That
  // one errs early by as much as the sink hands samples to its monitor ahead of playing
  // them (12 ms on PulseAudio's null sink, where both can be compared) and late by the
  // quickest hand-over of a block.
  const bool server_steady = low >= -STEADY_US * 1000 && high <= STEADY_US * 1000;
  const int64_t start = server_steady ? server_start : g_rec.settled_bound;
  std::printf(
      "start_ns %lld\nstamp_source %s\nserver_start_ns %lld\narrival_start_ns %lld\n"
      "timed_blocks %zu\nhead_blocks %zu\nstamp_spread_us %lld %lld\nstamp_trend_us %lld\nlatency_us %lld\n",
      static_cast<long long>(start), server_steady ? "server" : "arrival",
      static_cast<long long>(server_start), static_cast<long long>(g_rec.settled_bound), n, h,
      static_cast<long long>(low / 1000), static_cast<long long>(high / 1000),
      static_cast<long long>(trend / 1000), static_cast<long long>(median(g_rec.latencies_us)));
  return 0;
}
