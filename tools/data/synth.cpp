/*
 * Computes pitches, samples, filter coefficients and gains for a voice. Oscillators and filters
 * keep their state in the caller's struct, and start and set work out the coefficients that the
 * per-sample calls then reuse. The envelope, ramp and pan functions depend on their arguments
 * alone.
 */
#include "synth.h"

#include <cmath>

namespace synth {

float midi_hz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Smooths the saw's jump within one increment of the wrap: the correction climbs from 0 to 1
// before it and from -1 to 0 after it, so the saw meets at 0 on both sides.
static float blep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

float Saw::next(float increment) {
  float value = 2.0f * phase - 1.0f - blep(phase, increment);
  phase += increment;
  if (phase >= 1.0f) phase -= 1.0f;
  return value;
}

float Sine::next(float increment) {
  float value = std::sin(TWO_PI * phase);
  phase += increment;
  if (phase >= 1.0f) phase -= 1.0f;
  return value;
}

void Rotor::start(float hz) {
  float step = TWO_PI * hz / static_cast<float>(RATE);
  cos_step = std::cos(step);
  sin_step = std::sin(step);
  c = 1.0f;
  s = 0.0f;
  until_renormalise = 256;
}

void Rotor::renormalise() {
  float magnitude = std::sqrt(c * c + s * s);
  c /= magnitude;
  s /= magnitude;
  until_renormalise = 256;
}

void Svf::set(float cutoff_hz, float resonance_q) {
  // The tangent below grows without bound towards half of RATE, so the cutoff stops at 19845 Hz.
  float limit = 0.45f * static_cast<float>(RATE);
  if (cutoff_hz > limit) cutoff_hz = limit;
  if (cutoff_hz < 10.0f) cutoff_hz = 10.0f;
  g = std::tan(3.14159265f * cutoff_hz / static_cast<float>(RATE));
  k = 1.0f / resonance_q;
  a1 = 1.0f / (1.0f + g * (g + k));
  a2 = g * a1;
  a3 = g * a2;
}

float Svf::process(float input, float* band, float* high) {
  float v3 = input - ic2;
  float v1 = a1 * ic1 + a2 * v3;
  float v2 = ic2 + a2 * ic1 + a3 * v3;
  ic1 = 2.0f * v1 - ic1;
  ic2 = 2.0f * v2 - ic2;
  if (band) *band = v1;
  if (high) *high = input - k * v1 - v2;
  return v2;
}

void OnePole::set(float cutoff_hz) {
  coefficient = 1.0f - std::exp(-TWO_PI * cutoff_hz / static_cast<float>(RATE));
}

float envelope_adr(float t, float attack, float decay_time, float sustain, float note_length,
                   float release) {
  if (t < 0.0f) return 0.0f;
  float level;
  if (t < attack) {
    level = t / attack;
  } else {
    float d = decay_time > 0.0f ? std::exp(-(t - attack) / decay_time) : 0.0f;
    level = sustain + (1.0f - sustain) * d;
  }
  // Release scales whatever level is reached, even mid-attack: attack 1, note_length 0.5 and
  // release 1 give 0.75 * 0.75 = 0.5625 at t = 0.75.
  if (t > note_length) {
    float r = release > 0.0f ? 1.0f - (t - note_length) / release : 0.0f;
    if (r <= 0.0f) return 0.0f;
    level *= r;
  }
  return level;
}

float smooth_ramp(float x) {
  if (x <= 0.0f) return 0.0f;
  if (x >= 1.0f) return 1.0f;
  return x * x * (3.0f - 2.0f * x);
}

void pan_gains(float position, float* left, float* right) {
  // Maps -1..1 to a quarter turn, so the squared gains sum to 1; the centre gives about 0.707
  // each.
  float angle = (position + 1.0f) * 0.25f * 3.14159265f;
  *left = std::cos(angle);
  *right = std::sin(angle);
}

}  // namespace synth
