// Soundtrack through the system's own parts: the Audio Compression Manager's MP3 codec
// decodes, waveOut plays. Each stream has a worker thread that reads the file, decodes a
// few buffers ahead and keeps the device fed, so the show's start-up never waits for it.
// No result is examined by the show: every failure here only means silence.
#include <windows.h>
// (windows.h first: the multimedia headers need its types.)
#include <mmsystem.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/acm_decoder.h"

namespace {

constexpr int STREAM_SLOTS = 4;
constexpr int PLAY_BUFFERS = 8;
// About 93 ms per buffer at 44100 Hz: 0.7 s queued, plenty on a busy machine.
constexpr size_t PLAY_BUFFER_FRAMES = 4096;
// The worker also looks at its commands this often when the device is silent.
constexpr DWORD WORKER_POLL_MS = 50;
// Bounds on the waits for a worker: reading and opening the file, and starting the device.
constexpr DWORD PRIME_TIMEOUT_MS = 3000;
constexpr DWORD START_TIMEOUT_MS = 2000;

struct StreamCommands {
  unsigned play_count;    // each play restarts the stream from start_sample
  uint32_t start_sample;  // at 44100 Hz: 0 for the show, any moment for the tuning program
  bool stopped;
  bool quit;
};

struct Stream {
  bool in_use;
  HANDLE file;  // the soundtrack, open for the worker to read; closed once read
  HANDLE wake;  // auto-reset: the device's buffer notices and the main thread's commands
  std::mutex lock;
  StreamCommands commands;  // under lock
  std::thread worker;
  // Set by the worker: the play whose first buffers are queued (or that cannot play), and
  // whether a queued play waits for the output to start.
  std::atomic<unsigned> primed_play;
  std::atomic<bool> awaiting_start;
};

struct AudioState {
  bool initialised;
  std::atomic<bool> output_started;
  Stream streams[STREAM_SLOTS];  // handle h refers to streams[h - 1]
};

AudioState g_audio;

Stream* stream_of(uint32_t handle) {
  if (handle == 0 || handle > STREAM_SLOTS || !g_audio.streams[handle - 1].in_use) return nullptr;
  return &g_audio.streams[handle - 1];
}

void send(Stream& stream, void (*change)(StreamCommands&)) {
  {
    std::lock_guard<std::mutex> guard(stream.lock);
    change(stream.commands);
  }
  SetEvent(stream.wake);
}

// Opens the soundtrack only when it is a regular file: a folder, a device (NUL, CON, a
// port) or a pipe of that name counts as missing, as a device would never end and a pipe
// could keep the show waiting. Null otherwise.
HANDLE open_regular_file(const char* name) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened at all.
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  // Devices open as character devices (NUL even has the attributes of a file), pipes as
  // pipes; under Wine so do a Unix FIFO and device file.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return nullptr;
  }
  return file;
}

bool read_whole_file(HANDLE file, std::vector<uint8_t>& bytes) {
  uint8_t chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  return !bytes.empty();
}

// The device side of one stream: the decoder, the waveOut device and its buffers.
struct Player {
  AcmDecoder decoder;
  HWAVEOUT device;
  WAVEHDR headers[PLAY_BUFFERS];
  std::vector<uint8_t> samples[PLAY_BUFFERS];
  bool queued[PLAY_BUFFERS];
  bool active;   // playing (or waiting for the output to start)
  bool paused;   // the device holds its queue until the output starts
  bool drained;  // the decoder has given everything
};

bool player_open(Player& player, Stream& stream, const std::vector<uint8_t>& file) {
  if (!acm_decoder_open(player.decoder, file.data(), file.size())) return false;
  if (waveOutOpen(&player.device, WAVE_MAPPER, &player.decoder.pcm,
                  reinterpret_cast<DWORD_PTR>(stream.wake), 0,
                  CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    player.device = nullptr;
    return false;
  }
  // Paused from the start: buffers queued now play only once the output starts.
  waveOutPause(player.device);
  player.paused = true;
  const size_t bytes = PLAY_BUFFER_FRAMES * player.decoder.pcm.nBlockAlign;
  for (int i = 0; i < PLAY_BUFFERS; ++i) {
    player.samples[i].assign(bytes, 0);
    WAVEHDR& header = player.headers[i];
    header = WAVEHDR{};
    header.lpData = reinterpret_cast<LPSTR>(player.samples[i].data());
    header.dwBufferLength = static_cast<DWORD>(bytes);
    if (waveOutPrepareHeader(player.device, &header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
      return false;
  }
  return true;
}

void player_close(Player& player) {
  if (player.device) {
    waveOutReset(player.device);
    for (WAVEHDR& header : player.headers)
      if (header.dwFlags & WHDR_PREPARED)
        waveOutUnprepareHeader(player.device, &header, sizeof(WAVEHDR));
    waveOutClose(player.device);
    player.device = nullptr;
  }
  acm_decoder_close(player.decoder);
}

// Silences the device and takes back every buffer.
void player_halt(Player& player) {
  waveOutReset(player.device);
  for (bool& queued : player.queued) queued = false;
  player.active = false;
}

// Queues decoded sound into every buffer the device has finished with.
void player_feed(Player& player) {
  for (int i = 0; i < PLAY_BUFFERS && !player.drained; ++i) {
    WAVEHDR& header = player.headers[i];
    if (player.queued[i] && !(header.dwFlags & WHDR_DONE)) continue;
    const size_t got =
        acm_decoder_read(player.decoder, player.samples[i].data(), player.samples[i].size());
    if (got == 0) {
      player.drained = true;
      break;
    }
    header.dwBufferLength = static_cast<DWORD>(got);
    header.dwFlags &= ~WHDR_DONE;
    player.queued[i] = waveOutWrite(player.device, &header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
  }
}

// Decodes and drops the sound before the given sample: the codec has no seek, and
// decoding is fast next to playing.
void player_skip_to(Player& player, uint32_t sample) {
  const WAVEFORMATEX& pcm = player.decoder.pcm;
  size_t left = static_cast<size_t>(static_cast<uint64_t>(sample) * pcm.nSamplesPerSec / 44100) *
                pcm.nBlockAlign;
  std::vector<uint8_t>& scratch = player.samples[0];
  while (left > 0) {
    const size_t got = acm_decoder_read(player.decoder, scratch.data(),
                                        left < scratch.size() ? left : scratch.size());
    if (got == 0) break;
    left -= got;
  }
}

void player_restart(Player& player, uint32_t start_sample) {
  player_halt(player);
  if (!acm_decoder_rewind(player.decoder)) return;
  player_skip_to(player, start_sample);
  player.drained = false;
  player.active = true;
  if (!g_audio.output_started.load()) {
    waveOutPause(player.device);
    player.paused = true;
  }
  player_feed(player);
}

// Waits until the condition holds or the time is up; true when it held.
template <typename Condition>
bool wait_until(Condition condition, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start >= timeout_ms) return false;
    Sleep(1);
  }
  return true;
}

void stream_work(Stream* stream) {
  std::vector<uint8_t> file;
  Player* player = new Player{};
  const bool read = read_whole_file(stream->file, file);
  CloseHandle(stream->file);
  stream->file = nullptr;
  const bool ready = read && player_open(*player, *stream, file);
  unsigned plays_seen = 0;
  for (;;) {
    StreamCommands commands;
    {
      std::lock_guard<std::mutex> guard(stream->lock);
      commands = stream->commands;
    }
    if (commands.quit) break;
    if (ready) {
      if (commands.play_count != plays_seen) {
        plays_seen = commands.play_count;
        player_restart(*player, commands.start_sample);
        stream->awaiting_start.store(player->active && player->paused);
      }
      if (commands.stopped && player->active) player_halt(*player);
      if (player->active) {
        if (player->paused && g_audio.output_started.load()) {
          waveOutRestart(player->device);
          player->paused = false;
        }
        player_feed(*player);
      }
      if (!player->active || !player->paused) stream->awaiting_start.store(false);
    }
    // A stream that cannot play counts as primed too: nobody waits for it.
    stream->primed_play.store(ready ? plays_seen : commands.play_count);
    WaitForSingleObject(stream->wake, WORKER_POLL_MS);
  }
  player_close(*player);
  delete player;
}

}  // namespace

void audio_init() {
  audio_free();
  // Without any output device waveOut cannot play: the show stays silent.
  g_audio.initialised = waveOutGetNumDevs() > 0;
}

uint32_t audio_stream_create(const char* file_name) {
  if (!g_audio.initialised || !file_name) return 0;
  for (int slot = 0; slot < STREAM_SLOTS; ++slot) {
    Stream& stream = g_audio.streams[slot];
    if (stream.in_use) continue;
    // A missing file, or anything but a regular file, makes no stream; one the codec
    // cannot read plays silence.
    HANDLE file = open_regular_file(file_name);
    if (!file) return 0;
    stream.wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!stream.wake) {
      CloseHandle(file);
      return 0;
    }
    stream.file = file;
    stream.commands = StreamCommands{0, 0, false, false};
    stream.primed_play.store(0);
    stream.awaiting_start.store(false);
    stream.in_use = true;
    stream.worker = std::thread(stream_work, &stream);
    return static_cast<uint32_t>(slot + 1);
  }
  return 0;
}

void audio_channel_play(uint32_t handle) {
  Stream* stream = stream_of(handle);
  if (!stream) return;
  // Before the output runs, the stream is decoded ahead and waits, paused, so that its
  // first sample goes out when audio_start is called. Returns once its first buffers are
  // queued: the worker reads and opens the file first, which under load took long enough
  // to start the sound hundreds of milliseconds after the clock origin.
  unsigned play;
  {
    std::lock_guard<std::mutex> guard(stream->lock);
    play = ++stream->commands.play_count;
    stream->commands.start_sample = 0;
    stream->commands.stopped = false;
  }
  SetEvent(stream->wake);
  wait_until([stream, play] { return stream->primed_play.load() == play; }, PRIME_TIMEOUT_MS);
}

void audio_channel_play_at(uint32_t handle, uint32_t sample) {
  Stream* stream = stream_of(handle);
  if (!stream) return;
  {
    std::lock_guard<std::mutex> guard(stream->lock);
    ++stream->commands.play_count;
    stream->commands.start_sample = sample;
    stream->commands.stopped = false;
  }
  SetEvent(stream->wake);
}

void audio_channel_pause(uint32_t handle) { audio_channel_stop(handle); }

void audio_start() {
  if (!g_audio.initialised) return;
  g_audio.output_started.store(true);
  for (Stream& stream : g_audio.streams)
    if (stream.in_use) SetEvent(stream.wake);
  // The caller reads the clock origin next: return once the devices run.
  wait_until(
      [] {
        for (Stream& stream : g_audio.streams)
          if (stream.in_use && stream.awaiting_start.load()) return false;
        return true;
      },
      START_TIMEOUT_MS);
}

void audio_channel_stop(uint32_t handle) {
  if (Stream* stream = stream_of(handle))
    send(*stream, [](StreamCommands& c) { c.stopped = true; });
}

void audio_stream_free(uint32_t handle) {
  Stream* stream = stream_of(handle);
  if (!stream) return;
  send(*stream, [](StreamCommands& c) { c.quit = true; });
  if (stream->worker.joinable()) stream->worker.join();
  CloseHandle(stream->wake);
  stream->wake = nullptr;
  stream->in_use = false;
}

void audio_free() {
  for (uint32_t handle = 1; handle <= STREAM_SLOTS; ++handle) audio_stream_free(handle);
  g_audio.initialised = false;
  g_audio.output_started.store(false);
}
