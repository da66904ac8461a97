// Building blocks of the soundtrack synthesiser: oscillators, noise, filters, envelopes.
// Everything is single precision and free of hidden state, so a render is bit-exact on
// every run of the same build.
#pragma once
#include <cstdint>

namespace synth {

constexpr int RATE = 44100;
constexpr float TWO_PI = 6.28318531f;

float midi_hz(float note);

// 32-bit xorshift noise in [-1, 1): deterministic, seeded per voice.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }
};

// Band-limited sawtooth (polynomial step correction), phase in [0, 1).
struct Saw {
  float phase = 0.0f;
  float next(float increment);
};

// Sine oscillator driven by a phase in [0, 1) so long notes keep their precision.
struct Sine {
  float phase = 0.0f;
  float next(float increment);
};

// Sine by a rotating phasor: one complex multiply per sample. The magnitude is pulled
// back to 1 every 256 samples so long notes do not drift in level.
struct Rotor {
  float c = 1.0f, s = 0.0f, cos_step = 1.0f, sin_step = 0.0f;
  int until_renormalise = 256;
  void start(float hz);
  float next() {
    float value = s;
    float nc = c * cos_step - s * sin_step;
    s = s * cos_step + c * sin_step;
    c = nc;
    if (--until_renormalise == 0) renormalise();
    return value;
  }
  void renormalise();
};

// Zero-delay-feedback state-variable filter (trapezoidal integration): stable under
// fast cutoff sweeps, which the risers and pads rely on.
struct Svf {
  float ic1 = 0.0f, ic2 = 0.0f;
  float g = 0.0f, k = 1.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
  void set(float cutoff_hz, float resonance_q);
  // Returns the low-pass output; band and high outputs through the pointers if given.
  float process(float input, float* band = nullptr, float* high = nullptr);
};

// One-pole smoothing low-pass, cheap enough to run per sample on every voice.
struct OnePole {
  float state = 0.0f;
  float coefficient = 0.0f;
  void set(float cutoff_hz);
  float process(float input) {
    state += coefficient * (input - state);
    return state;
  }
};

// Attack / exponential decay envelope with a linear release after note_length seconds.
float envelope_adr(float t, float attack, float decay_time, float sustain, float note_length,
                   float release);

// Smooth 0..1 ramp (cubic) of x clamped to [0, 1].
float smooth_ramp(float x);

// Equal-power pan: position -1 (left) .. 1 (right).
void pan_gains(float position, float* left, float* right);

}  // namespace synth
