#pragma once
// The show's clock in samples. Everything that counts show time (the main loop, the
// script, the capture tool, the default-data generator, tests) takes these from here.
#include <cstdint>

// Samples per second of the soundtrack and of the show clock.
constexpr int32_t SHOW_SAMPLE_RATE = 44100;
// Last position at which the show goes on (198 s); the first frame past it is the last.
constexpr int32_t SHOW_END_SAMPLE = 8731800;
// Samples per frame at a steady 60 Hz.
constexpr int32_t STEADY_FRAME_SAMPLES = 735;
// Frames of the whole show at a steady 60 Hz (198 s).
constexpr int STEADY_SHOW_FRAMES = SHOW_END_SAMPLE / STEADY_FRAME_SAMPLES;
