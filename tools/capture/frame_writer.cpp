#include "frame_writer.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct QueuedFrame {
  int64_t frame;
  uint8_t* buffer;
};

struct WriterState {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::unique_ptr<uint8_t[]>> storage;
  std::vector<uint8_t*> free_buffers;
  std::deque<QueuedFrame> queue;
  FrameWrite write;
  WriterGiveUp give_up;
  std::thread thread;
  int64_t written = 0;
  bool failed = false;
  bool finishing = false;
  bool ended = false;     // the thread has nothing more to do
  bool given_up = false;  // give_up said so: no more waiting on the writer's progress
  std::string error;
};

WriterState g_writer;

void writer_reset() {
  g_writer.storage.clear();
  g_writer.free_buffers.clear();
  g_writer.queue.clear();
  g_writer.write = nullptr;
  g_writer.give_up = nullptr;
  g_writer.written = 0;
  g_writer.failed = false;
  g_writer.finishing = false;
  g_writer.ended = false;
  g_writer.given_up = false;
  g_writer.error.clear();
}

void writer_work() {
  std::unique_lock<std::mutex> held(g_writer.lock);
  while (true) {
    g_writer.changed.wait(held, [] { return !g_writer.queue.empty() || g_writer.finishing; });
    if (g_writer.queue.empty()) return;  // finishing, and all written
    const QueuedFrame next = g_writer.queue.front();
    g_writer.queue.pop_front();
    held.unlock();
    std::string error;
    const bool written = g_writer.write(next.frame, next.buffer, error);
    held.lock();
    g_writer.free_buffers.push_back(next.buffer);
    if (written) {
      ++g_writer.written;
    } else {
      // Later frames are dropped: they would follow a gap in the files or the video.
      g_writer.failed = true;
      g_writer.error = error;
      g_writer.queue.clear();
    }
    g_writer.changed.notify_all();
    if (!written) return;
  }
}

void writer_loop() {
  writer_work();
  std::lock_guard<std::mutex> held(g_writer.lock);
  g_writer.ended = true;
  g_writer.changed.notify_all();
}

// Waits until ready() holds, asking give_up between waits: a writer blocked for good (an
// encoder alive that no longer reads) must not hold the GL thread, nor a stop request.
// False when the writing was given up.
template <typename Ready>
bool writer_wait(std::unique_lock<std::mutex>& held, Ready ready) {
  while (!g_writer.changed.wait_for(held, std::chrono::milliseconds(100), ready)) {
    if (!g_writer.give_up || g_writer.given_up) continue;
    held.unlock();
    const bool gave_up = g_writer.give_up();
    held.lock();
    if (gave_up) {
      g_writer.given_up = true;
      return false;
    }
  }
  return true;
}

}  // namespace

void frame_writer_start(size_t frame_bytes, int buffers, FrameWrite write, WriterGiveUp give_up) {
  writer_reset();
  for (int i = 0; i < buffers; ++i) {
    g_writer.storage.emplace_back(new uint8_t[frame_bytes]);
    g_writer.free_buffers.push_back(g_writer.storage.back().get());
  }
  g_writer.write = std::move(write);
  g_writer.give_up = std::move(give_up);
  // The stop signals go to the GL thread, which checks for them between frames; the
  // thread made here inherits the blocked set.
  sigset_t stop_signals, previous;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, &previous);
  g_writer.thread = std::thread(writer_loop);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

uint8_t* frame_writer_take() {
  std::unique_lock<std::mutex> held(g_writer.lock);
  if (g_writer.given_up) return nullptr;
  const bool waited =
      writer_wait(held, [] { return !g_writer.free_buffers.empty() || g_writer.failed; });
  if (!waited || g_writer.failed) return nullptr;
  uint8_t* buffer = g_writer.free_buffers.back();
  g_writer.free_buffers.pop_back();
  return buffer;
}

void frame_writer_give(int64_t frame, uint8_t* buffer) {
  std::lock_guard<std::mutex> held(g_writer.lock);
  if (g_writer.failed) {
    g_writer.free_buffers.push_back(buffer);
    return;
  }
  g_writer.queue.push_back(QueuedFrame{frame, buffer});
  g_writer.changed.notify_all();
}

int64_t frame_writer_written() {
  std::lock_guard<std::mutex> held(g_writer.lock);
  return g_writer.written;
}

bool frame_writer_finish(int64_t& written, std::string& error) {
  {
    std::unique_lock<std::mutex> held(g_writer.lock);
    g_writer.finishing = true;
    g_writer.changed.notify_all();
    // Once given up, the blocked write has been made to fail: the thread ends soon.
    if (g_writer.thread.joinable() && !writer_wait(held, [] { return g_writer.ended; }))
      g_writer.changed.wait(held, [] { return g_writer.ended; });
  }
  if (g_writer.thread.joinable()) g_writer.thread.join();
  const bool ok = !g_writer.failed;
  if (!ok) error = g_writer.error;
  written = g_writer.written;
  writer_reset();
  return ok;
}
