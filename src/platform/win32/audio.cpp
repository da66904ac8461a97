// Soundtrack through the system's own parts: the Audio Compression Manager's MP3 codec
// decodes, waveOut plays. Each stream has a worker thread that reads the file, decodes a
// few buffers ahead and keeps the device fed, so the show's start-up never waits for it.
// No result is examined by the show: every failure here only means silence.
#include <windows.h>
// (windows.h first: the multimedia headers need its types.)
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cstring>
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

struct StreamCommands {
  unsigned play_count;    // each play restarts the stream from start_sample
  uint32_t start_sample;  // at 44100 Hz: 0 for the show, any moment for the tuning program
  bool stopped;
  bool quit;
  bool timed;  // the tuning program's play from a sample (audio_channel_play_at)
  // Set by the worker: the plays it has carried out (their first buffers queued), and
  // whether nothing waits for the device to start (it runs, or there is nothing to play).
  // Callers wait on these, so that the clock origin they read next is when the sound
  // leaves: reading and opening the file first took long enough under load to start the
  // show's sound hundreds of milliseconds after its origin.
  unsigned plays_done;
  bool running;
};

struct Stream {
  bool in_use;
  HANDLE file;  // the soundtrack, open for the worker to read; closed once read
  HANDLE wake;  // auto-reset: the device's buffer notices and the main thread's commands
  HANDLE done;  // auto-reset: the worker has carried out a play or started the device
  std::mutex lock;
  StreamCommands commands;  // under lock
  std::thread worker;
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
  // Timed plays (the tuning program's seeks) keep all the sound decoded so far, from the
  // start: a seek back then costs nothing and one forward decodes only what is new. The
  // show's own play decodes as it goes and keeps nothing.
  bool keep_decoded;
  std::vector<uint8_t> decoded;  // PCM from the first sample on, as far as decoded
  size_t play_from;              // the next byte of decoded to queue
  bool decoded_all;
};

// The next sound to queue: from the decoder, or from the kept sound (decoding more of it
// first when the play position is beyond it).
size_t player_read(Player& player, uint8_t* out, size_t size) {
  if (!player.keep_decoded) return acm_decoder_read(player.decoder, out, size);
  while (!player.decoded_all && player.decoded.size() < player.play_from + size) {
    const size_t had = player.decoded.size();
    player.decoded.resize(had + PLAY_BUFFER_FRAMES * player.decoder.pcm.nBlockAlign);
    const size_t got =
        acm_decoder_read(player.decoder, player.decoded.data() + had, player.decoded.size() - had);
    player.decoded.resize(had + got);
    player.decoded_all = got == 0;
  }
  if (player.play_from >= player.decoded.size()) return 0;
  const size_t take = std::min(size, player.decoded.size() - player.play_from);
  std::memcpy(out, player.decoded.data() + player.play_from, take);
  player.play_from += take;
  return take;
}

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
    const size_t got = player_read(player, player.samples[i].data(), player.samples[i].size());
    if (got == 0) {
      player.drained = true;
      break;
    }
    header.dwBufferLength = static_cast<DWORD>(got);
    header.dwFlags &= ~WHDR_DONE;
    player.queued[i] = waveOutWrite(player.device, &header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
  }
}

// Where a sample at 44100 Hz starts in the decoded sound.
size_t pcm_offset(const WAVEFORMATEX& pcm, uint32_t sample) {
  return static_cast<size_t>(static_cast<uint64_t>(sample) * pcm.nSamplesPerSec / 44100) *
         pcm.nBlockAlign;
}

// Decodes and drops the sound before the given sample: the codec has no seek, and
// decoding is fast next to playing.
void player_skip_to(Player& player, uint32_t sample) {
  size_t left = pcm_offset(player.decoder.pcm, sample);
  std::vector<uint8_t>& scratch = player.samples[0];
  while (left > 0) {
    const size_t got = acm_decoder_read(player.decoder, scratch.data(),
                                        left < scratch.size() ? left : scratch.size());
    if (got == 0) break;
    left -= got;
  }
}

void player_restart(Player& player, uint32_t start_sample, bool timed) {
  player_halt(player);
  if (timed) {
    if (!player.keep_decoded) {
      if (!acm_decoder_rewind(player.decoder)) return;
      player.keep_decoded = true;
      player.decoded.clear();
      player.decoded_all = false;
    }
    player.play_from = pcm_offset(player.decoder.pcm, start_sample);
  } else {
    player.keep_decoded = false;
    player.decoded = std::vector<uint8_t>();
    if (!acm_decoder_rewind(player.decoder)) return;
    player_skip_to(player, start_sample);
  }
  player.drained = false;
  player.active = true;
  if (!g_audio.output_started.load()) {
    waveOutPause(player.device);
    player.paused = true;
  }
  player_feed(player);
}

// Tells a caller waiting for a play or for the device what the worker has done so far.
void acknowledge(Stream& stream, unsigned plays_done, bool running) {
  {
    std::lock_guard<std::mutex> guard(stream.lock);
    stream.commands.plays_done = plays_done;
    stream.commands.running = running;
  }
  SetEvent(stream.done);
}

// Waits until the worker's acknowledgement satisfies the condition, a few seconds at
// most (a device that does not answer leaves the sound late, never the caller stuck).
constexpr DWORD WORKER_WAIT_TIMEOUT_MS = 4000;
bool wait_for_worker(Stream& stream, bool (*condition)(const StreamCommands&)) {
  const DWORD began = GetTickCount();
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(stream.lock);
      if (condition(stream.commands)) return true;
    }
    if (GetTickCount() - began > WORKER_WAIT_TIMEOUT_MS) return false;
    WaitForSingleObject(stream.done, 20);
  }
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
        player_restart(*player, commands.start_sample, commands.timed);
      }
      if (commands.stopped && player->active) player_halt(*player);
      if (player->active) {
        if (player->paused && g_audio.output_started.load()) {
          waveOutRestart(player->device);
          player->paused = false;
        }
        player_feed(*player);
      }
    }
    // A stream that cannot play is silent at once: nothing to wait for.
    if (!ready) plays_seen = commands.play_count;
    acknowledge(*stream, plays_seen, !ready || !player->active || !player->paused);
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
    stream.done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!stream.wake || !stream.done) {
      if (stream.wake) CloseHandle(stream.wake);
      if (stream.done) CloseHandle(stream.done);
      CloseHandle(file);
      return 0;
    }
    stream.file = file;
    stream.commands = StreamCommands{};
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
  // first sample goes out when audio_start is called. Back once its first buffers are
  // queued.
  {
    std::lock_guard<std::mutex> guard(stream->lock);
    ++stream->commands.play_count;
    stream->commands.start_sample = 0;
    stream->commands.stopped = false;
    stream->commands.timed = false;
  }
  SetEvent(stream->wake);
  wait_for_worker(*stream, [](const StreamCommands& c) { return c.plays_done == c.play_count; });
}

void audio_channel_play_at(uint32_t handle, uint32_t sample) {
  Stream* stream = stream_of(handle);
  if (!stream) return;
  {
    std::lock_guard<std::mutex> guard(stream->lock);
    ++stream->commands.play_count;
    stream->commands.start_sample = sample;
    stream->commands.stopped = false;
    stream->commands.timed = true;
  }
  SetEvent(stream->wake);
  // Back once the worker has decoded up to the sample and queued the sound from there:
  // with the output already running it plays from now on, as on the other backends.
  wait_for_worker(*stream, [](const StreamCommands& c) { return c.plays_done == c.play_count; });
}

void audio_channel_pause(uint32_t handle) { audio_channel_stop(handle); }

void audio_start() {
  if (!g_audio.initialised) return;
  g_audio.output_started.store(true);
  for (Stream& stream : g_audio.streams)
    if (stream.in_use) SetEvent(stream.wake);
  // The caller reads the clock origin next: back once the devices run.
  for (Stream& stream : g_audio.streams)
    if (stream.in_use)
      wait_for_worker(stream, [](const StreamCommands& c) {
        return c.stopped || (c.running && c.plays_done == c.play_count);
      });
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
  CloseHandle(stream->done);
  stream->wake = stream->done = nullptr;
  stream->in_use = false;
}

void audio_free() {
  for (uint32_t handle = 1; handle <= STREAM_SLOTS; ++handle) audio_stream_free(handle);
  g_audio.initialised = false;
  g_audio.output_started.store(false);
}
