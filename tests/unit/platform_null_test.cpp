/*
 * Checks that the null platform refuses windows, sound, MIDI and clipboard with false, null or 0,
 * while its quit flag and clock still work.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/platform.h"

namespace {

TEST(NullPlatform, HasNoWindowAndNoContext) {
  WindowState state{};
  EXPECT_FALSE(window_init(state));
  EXPECT_FALSE(window_init_offscreen(state, 64, 64));
  EXPECT_EQ(window_gl_proc_address("glCreateShader"), nullptr);
  window_end(state);
  EXPECT_EQ(state.window, nullptr);
  EXPECT_EQ(state.rendering_context, nullptr);
}

TEST(NullPlatform, APostedQuitIsTakenByTheNextDrainOnly) {
  EXPECT_FALSE(window_drain_messages());
  window_post_quit();
  EXPECT_TRUE(window_drain_messages());
  EXPECT_FALSE(window_drain_messages());
}

TEST(NullPlatform, SoundMidiAndClipboardRefuse) {
  audio_init();
  EXPECT_EQ(audio_stream_create("Pellimoor.mp3"), 0u);
  // Handle 0 is what the refused create returned, so these calls must accept it without harm.
  audio_channel_play(0);
  audio_start();
  audio_channel_stop(0);
  audio_stream_free(0);
  audio_free();

  // Static storage lets the lambda count without a capture, so it can still convert to a plain
  // function pointer.
  static int calls = 0;
  EXPECT_EQ(midi_open_all(16, [](uint32_t, uint32_t) { ++calls; }), 0u);
  midi_close_all();
  EXPECT_EQ(calls, 0);

  EXPECT_FALSE(clipboard_publish("0:0.50(64) "));
}

TEST(NullPlatform, ClockCountsMilliseconds) {
  const uint32_t before = clock_ms();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Unsigned difference: correct across a wrap of the 32-bit counter.
  const uint32_t elapsed = clock_ms() - before;
  // The sleep lasts at least 50 ms; the upper bound is wide enough for a busy machine.
  EXPECT_GE(elapsed, 50u);
  EXPECT_LT(elapsed, 60000u);
}

}  // namespace
