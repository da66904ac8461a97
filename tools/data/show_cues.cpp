#include "show_cues.h"

#include <cmath>

namespace cues {

const float kTremorStart[kTremorCount] = {10.0f, 21.5f, 32.6f, 77.2f, 111.5f};

float beat_time(int n) { return kPulseStart + static_cast<float>(n) / kBeatRate; }

int beat_count() {
  int n = 0;
  while (beat_time(n) < kPulseEnd) ++n;
  return n;
}

float swell(float t) {
  if (t > kPulseStart && t < kPulseEnd) {
    float phase = (t - kPulseStart) * kBeatRate;
    float f = phase - std::trunc(phase);
    if (f < 0.2f) return 4.0f * std::sin(5.0f * f * 3.1415f) / (t + 5.0f);
    return 0.0f;
  }
  if (t > kBlowUp) return t - kBlowUp;
  return 0.0f;
}

namespace {

struct Burst {
  float start;
  float rate;        // multiplies the time since the start
  bool fourth_root;  // steep rise
  float height;
  float speed;  // of the oscillation, radians per second
};

const Burst kBursts[kTremorCount] = {
    {10.0f, 0.17f, false, 0.5f, 25.0f}, {21.5f, 0.3f, true, 1.5f, 25.0f},
    {32.6f, 0.25f, true, 0.75f, 25.0f}, {77.2f, 0.25f, true, 0.75f, 25.0f},
    {111.5f, 0.85f, true, 2.75f, 8.0f},
};

// Envelope of one burst, or a negative number outside its window.
float burst_envelope(const Burst& b, float t) {
  if (!(t > b.start)) return -1.0f;
  float e = b.rate * (t - b.start);
  if (b.fourth_root) e = std::sqrt(std::sqrt(e));
  if (!(e < 1.0f)) return -1.0f;
  float s = std::sin(3.1415f * e);
  return b.fourth_root ? b.height * s * s : b.height * s;
}

}  // namespace

float tremor(float t) {
  float value = 0.0f;
  for (const Burst& b : kBursts) {
    float env = burst_envelope(b, t);
    if (env >= 0.0f) value = env * std::sin(b.speed * t);
  }
  return value;
}

float tremor_envelope(float t) {
  float value = 0.0f;
  for (const Burst& b : kBursts) {
    float env = burst_envelope(b, t);
    if (env >= 0.0f) value = env;
  }
  return value;
}

float pulse(float t) {
  if (!(t > 19.0f)) return 0.0f;
  float u = t - 19.0f;
  float value = 2.0f * std::sin(0.17f * u) * (1.0f - std::cos(0.75f * u));
  if (t > kFinalOrbit) value /= (t - kFinalOrbit) * (t - kFinalOrbit) + 1.0f;
  return value;
}

float camera_distance(float t) {
  if (!(t > kCloseIn)) return 20.0f;
  float d = t - kCloseIn;
  return 17.0f / (d * d * 0.1f + 1.0f) + 3.0f;
}

}  // namespace cues
