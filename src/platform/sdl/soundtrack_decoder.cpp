// The decoder is libmpg123 (also what SDL2_mixer used): gapless, so the first sample
// played is the first sample of the music and not the encoder's padding.
#include "platform/sdl/soundtrack_decoder.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr long DECODE_RATE = 44100;
// Eight seconds decoded ahead: far more than any stall of a busy machine, bounded memory
// whatever the length of the file.
constexpr size_t RING_FRAMES = 8 * DECODE_RATE;
constexpr size_t DECODE_CHUNK_FRAMES = 4096;
constexpr auto DECODER_IDLE = std::chrono::milliseconds(5);

struct DecoderState {
  mpg123_handle* handle;
  int fd;
  std::thread thread;
  std::atomic<bool> stop;
  std::atomic<bool> finished;  // end of file or a decoding error: no more frames come
  // Single producer (decoder thread), single consumer (audio thread): frame counts since
  // the start, each written by one side only.
  std::atomic<uint64_t> written;
  std::atomic<uint64_t> read;
  uint32_t ring[RING_FRAMES];  // one stereo frame per entry, as stored in memory

  // A process that ends without closing the decoder (exit() from anywhere) must not meet
  // a joinable thread in this static's destructor: that would terminate the process.
  ~DecoderState() {
    if (thread.joinable()) {
      stop.store(true);
      thread.join();
    }
  }
};

DecoderState g_decoder{nullptr, -1, {}, {false}, {false}, {0}, {0}, {}};

// Opens only a regular file; opening without blocking first, so that a FIFO without a
// writer cannot hold the show at its start.
int open_regular_file(const char* file_name) {
  const int fd = open(file_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// An MP3 stream begins with an ID3v2 tag or an MPEG audio frame header. Anything else is
// refused outright rather than searched for something that looks like a frame.
bool begins_like_mp3(int fd) {
  unsigned char head[3] = {0, 0, 0};
  const ssize_t got = pread(fd, head, sizeof head, 0);
  if (got >= 3 && std::memcmp(head, "ID3", 3) == 0) return true;
  return got >= 2 && head[0] == 0xff && (head[1] & 0xe0) == 0xe0;
}

void decode_ahead() {
  DecoderState& d = g_decoder;
  unsigned char chunk[DECODE_CHUNK_FRAMES * sizeof(uint32_t)];
  while (!d.stop.load(std::memory_order_relaxed)) {
    const uint64_t written = d.written.load(std::memory_order_relaxed);
    const uint64_t read = d.read.load(std::memory_order_acquire);
    if (RING_FRAMES - (written - read) < DECODE_CHUNK_FRAMES) {
      std::this_thread::sleep_for(DECODER_IDLE);
      continue;
    }
    size_t bytes = 0;
    const int result = mpg123_read(d.handle, chunk, sizeof chunk, &bytes);
    const size_t frames = bytes / sizeof(uint32_t);
    for (size_t i = 0; i < frames; ++i)
      std::memcpy(&d.ring[(written + i) % RING_FRAMES], chunk + i * sizeof(uint32_t),
                  sizeof(uint32_t));
    d.written.store(written + frames, std::memory_order_release);
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;  // done, or broken
  }
  d.finished.store(true, std::memory_order_release);
}

}  // namespace

bool soundtrack_decoder_open(const char* file_name) {
  soundtrack_decoder_close();
  DecoderState& d = g_decoder;
  d.fd = open_regular_file(file_name);
  if (d.fd < 0) return false;
  if (!begins_like_mp3(d.fd)) {
    soundtrack_decoder_close();
    return false;
  }
  mpg123_init();  // needed by library versions before 1.27, harmless after
  d.handle = mpg123_new(nullptr, nullptr);
  if (d.handle == nullptr) {
    soundtrack_decoder_close();
    return false;
  }
  // No messages of the decoder's own on stderr; every file comes out at the output's
  // rate in stereo, whatever its own.
  mpg123_param(d.handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0.0);
  mpg123_format_none(d.handle);
  mpg123_format(d.handle, DECODE_RATE, MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_fd(d.handle, d.fd) != MPG123_OK) {
    soundtrack_decoder_close();
    return false;
  }
  d.stop.store(false);
  d.finished.store(false);
  d.written.store(0);
  d.read.store(0);
  d.thread = std::thread(decode_ahead);
  return true;
}

bool soundtrack_decoder_wait(size_t frames, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (g_decoder.finished.load(std::memory_order_acquire) ||
        g_decoder.written.load(std::memory_order_acquire) >= frames)
      return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

size_t soundtrack_decoder_read(int16_t* out, size_t frames) {
  DecoderState& d = g_decoder;
  const uint64_t read = d.read.load(std::memory_order_relaxed);
  const uint64_t available = d.written.load(std::memory_order_acquire) - read;
  const size_t count = available < frames ? static_cast<size_t>(available) : frames;
  for (size_t i = 0; i < count; ++i)
    std::memcpy(out + 2 * i, &d.ring[(read + i) % RING_FRAMES], sizeof(uint32_t));
  d.read.store(read + count, std::memory_order_release);
  return count;
}

bool soundtrack_decoder_seek(uint64_t frame) {
  DecoderState& d = g_decoder;
  if (d.handle == nullptr) return false;
  if (d.thread.joinable()) {
    d.stop.store(true);
    d.thread.join();
  }
  d.written.store(0);
  d.read.store(0);
  d.stop.store(false);
  // Gapless decoding counts frames from the music's first sample, as the show's clock does.
  if (mpg123_seek(d.handle, static_cast<off_t>(frame), SEEK_SET) < 0) {
    d.finished.store(true);
    return false;
  }
  d.finished.store(false);
  d.thread = std::thread(decode_ahead);
  return true;
}

void soundtrack_decoder_close() {
  DecoderState& d = g_decoder;
  if (d.thread.joinable()) {
    d.stop.store(true);
    d.thread.join();
  }
  if (d.handle != nullptr) {
    mpg123_close(d.handle);
    mpg123_delete(d.handle);
    d.handle = nullptr;
  }
  if (d.fd >= 0) {
    close(d.fd);
    d.fd = -1;
  }
  d.finished.store(true);
  d.written.store(0);
  d.read.store(0);
}
