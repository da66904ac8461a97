#include "frame_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr size_t FRAME_BYTES = 64;

// What the writer was asked to write: each frame's number and the bytes it carried.
struct Written {
  std::mutex lock;
  std::vector<int64_t> frames;
  std::vector<bool> contents_right;
};

// Every byte of frame f is f's low byte: a buffer reused too early or handed over twice
// shows as a wrong byte or a doubled number.
void fill(uint8_t* buffer, int64_t frame) {
  std::memset(buffer, static_cast<int>(frame & 0xff), FRAME_BYTES);
}

bool holds(const uint8_t* pixels, int64_t frame) {
  for (size_t i = 0; i < FRAME_BYTES; ++i)
    if (pixels[i] != static_cast<uint8_t>(frame & 0xff)) return false;
  return true;
}

// Hands frames 0..count-1 over as the GL thread does, as long as buffers are given;
// returns how many were handed over.
int64_t hand_over(int64_t count) {
  int64_t given = 0;
  for (; given < count; ++given) {
    uint8_t* buffer = frame_writer_take();
    if (buffer == nullptr) break;
    fill(buffer, given);
    frame_writer_give(given, buffer);
  }
  return given;
}

}  // namespace

// A slow writer (the GL thread then waits for buffers) and a fast one (the writer waits
// for frames): every frame is written once, in order, with its own bytes.
TEST(FrameWriter, WritesEveryFrameOnceInOrder) {
  for (const int delay_us : {0, 300}) {
    for (const int buffers : {1, 3}) {
      Written w;
      frame_writer_start(FRAME_BYTES, buffers,
                         [&w, delay_us](int64_t frame, const uint8_t* pixels, std::string&) {
                           std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
                           std::lock_guard<std::mutex> held(w.lock);
                           w.frames.push_back(frame);
                           w.contents_right.push_back(holds(pixels, frame));
                           return true;
                         });
      EXPECT_EQ(hand_over(300), 300);
      int64_t written = -1;
      std::string error;
      EXPECT_TRUE(frame_writer_finish(written, error)) << error;
      EXPECT_EQ(written, 300);
      ASSERT_EQ(w.frames.size(), 300u) << delay_us << " us, " << buffers << " buffers";
      for (int64_t f = 0; f < 300; ++f) {
        EXPECT_EQ(w.frames[static_cast<size_t>(f)], f);
        EXPECT_TRUE(w.contents_right[static_cast<size_t>(f)]) << "frame " << f;
      }
    }
  }
}

// A failed write ends the writing: the frames after it are not written, the GL thread is
// told by a null buffer, and the error comes back from finish with the frames before it.
TEST(FrameWriter, AFailedWriteEndsTheWriting) {
  Written w;
  frame_writer_start(FRAME_BYTES, 3, [&w](int64_t frame, const uint8_t*, std::string& error) {
    std::lock_guard<std::mutex> held(w.lock);
    w.frames.push_back(frame);
    if (frame < 7) return true;
    error = "no room for frame " + std::to_string(frame);
    return false;
  });
  const int64_t given = hand_over(1000);
  EXPECT_LT(given, 1000);
  int64_t written = -1;
  std::string error;
  EXPECT_FALSE(frame_writer_finish(written, error));
  EXPECT_EQ(error, "no room for frame 7");
  EXPECT_EQ(written, 7);
  EXPECT_EQ(w.frames, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Finishing right after the last frame was handed over still writes all of them, and a
// writer can be started again after it finished.
TEST(FrameWriter, FinishWritesWhatWasHandedOver) {
  for (int run = 0; run < 2; ++run) {
    Written w;
    frame_writer_start(FRAME_BYTES, 4, [&w](int64_t frame, const uint8_t*, std::string&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::lock_guard<std::mutex> held(w.lock);
      w.frames.push_back(frame);
      return true;
    });
    EXPECT_EQ(hand_over(4), 4);
    int64_t written = -1;
    std::string error;
    EXPECT_TRUE(frame_writer_finish(written, error)) << error;
    EXPECT_EQ(written, 4);
    EXPECT_EQ(w.frames, (std::vector<int64_t>{0, 1, 2, 3}));
  }
}
