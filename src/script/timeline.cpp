/*
 * Maps one sample position to a frame's scripted values through piecewise functions that keep no
 * state. show_frame_at converts the position to seconds once and passes that time to them; the
 * agent count alone works from the integer position. The mode thresholds are strict, so a boundary
 * instant still belongs to the earlier era.
 */
#include "script/timeline.h"

#include <cmath>
#include <cstdint>

#include "math/trig.h"
#include "script/show_clock.h"
#include "swarm/patterns.h"
#include "swarm/surfaces.h"

float timeline_camera_distance(float time) {
  if (!(time > 150.0f)) return 20.0f;
  const float d = time - 150.0f;
  // At d = 0 this gives 17 + 3 = 20, so the approach starts without a jump; at 160 s it is 17 / 11
  // + 3, about 4.5, levelling off towards 3.
  return 17.0f / (d * d * 0.1f + 1.0f) + 3.0f;
}

int timeline_surface_mode(float time) {
  // Latest threshold first: the first match wins, so reordering these tests would hide the later
  // eras.
  if (time > 217.0f) return SURFACE_SPHERE;
  if (time > 210.0f) return SURFACE_BLOBS;
  if (time > 190.0f) return SURFACE_NONE;
  if (time > 111.0f) return SURFACE_BLOBS;
  if (time > 80.0f) return SURFACE_NONE;
  if (time > 61.0f) return SURFACE_BLOBS;
  return SURFACE_SPHERE;
}

int timeline_target_mode(float time) {
  if (time > 217.0f) return TARGET_SEEK;
  if (time > 190.0f) return TARGET_ORBIT;
  if (time > 111.0f) return TARGET_SEEK;
  if (time > 80.0f) return TARGET_ORBIT;
  return TARGET_SEEK;
}

float timeline_pulse(float time) {
  if (!(time > 19.0f)) return 0.0f;
  const float u = time - 19.0f;
  // Both factors are zero at u = 0, so the pulse starts smoothly; the second spans 0 to 2, which
  // bounds the size at 4.
  float pulse = 2.0f * trig_sin(0.17f * u) * (1.0f - trig_cos(0.75f * u));
  if (time > 190.0f) {
    const float d = time - 190.0f;
    pulse = pulse / (d * d + 1.0f);
  }
  return pulse;
}

int timeline_agent_count(int32_t position) {
  // 64-bit intermediates keep extreme positions defined; for every position the show
  // can produce the result equals the 32-bit arithmetic with truncating division.
  const int64_t p = position;
  int64_t n;
  if (p < 501000) {
    // Zero up to 3449, then one more agent per 150 samples; the cap is met at 153300 and holds
    // until the faster ramp takes over from 1000.
    n = (p - 3300) / 150;
    if (n > 1000) n = 1000;
  } else {
    n = (p - 501000) / 10 + 1000;
    if (n > 4000) n = 4000;
  }
  return n < 0 ? 0 : static_cast<int>(n);
}

float timeline_fade_in(float time) {
  const float f = time / 30.0f + 0.2f;
  return f > 1.0f ? 1.0f : f;
}

float timeline_flicker(float time) { return 1.0f - 0.25f * std::fabs(trig_sin(4.652f * time)); }

float timeline_swell(float time) {
  float swell = 0.0f;
  if (time > 6.5f && time < 120.0f) {
    const float phase = (time - 6.5f) * 0.7195f;
    const float f = phase - std::trunc(phase);
    // The first fifth of each cycle of about 1.39 s is a half sine, as 5f runs from 0 to 1; its
    // height shrinks as time grows.
    if (f < 0.2f) swell = 4.0f * trig_sin(5.0f * f * 3.1415f) / (time + 5.0f);
  }
  if (time > 191.0f) swell = time - 191.0f;
  return swell;
}

namespace {

// Fourth root as two square roots in a row.
float fourth_root(float x) { return std::sqrt(std::sqrt(x)); }

// A steep-rise, slow-fall burst: amplitude × sin²(3.1415 e) × sin(speed × time).
float burst(float e, float amplitude, float speed, float time) {
  const float s = trig_sin(3.1415f * e);
  return amplitude * (s * s) * trig_sin(speed * time);
}

}  // namespace

float timeline_tremor(float time) {
  float tremor = 0.0f;
  if (time > 10.0f) {
    const float e = 0.17f * (time - 10.0f);
    if (e < 1.0f) tremor = 0.5f * trig_sin(3.1415f * e) * trig_sin(25.0f * time);
  }
  if (time > 21.5f) {
    // The root makes e rise fast: the envelope peaks at e = 0.5, about 0.21 s in, and the burst
    // ends at e = 1, about 3.33 s in.
    const float e = fourth_root(0.3f * (time - 21.5f));
    if (e < 1.0f) tremor = burst(e, 1.5f, 25.0f, time);
  }
  if (time > 32.6f) {
    const float e = fourth_root(0.25f * (time - 32.6f));
    if (e < 1.0f) tremor = burst(e, 0.75f, 25.0f, time);
  }
  if (time > 77.2f) {
    const float e = fourth_root(0.25f * (time - 77.2f));
    if (e < 1.0f) tremor = burst(e, 0.75f, 25.0f, time);
  }
  if (time > 111.5f) {
    const float e = fourth_root(0.85f * (time - 111.5f));
    if (e < 1.0f) tremor = burst(e, 2.75f, 8.0f, time);
  }
  return tremor;
}

ShowFrame show_frame_at(int32_t position, int32_t previous_position) {
  ShowFrame f;
  f.sample_position = position;
  // The difference in 64 bits stays defined for any pair of positions; every position
  // the show produces is below 2^24, so the float conversions are exact.
  const int64_t step = static_cast<int64_t>(position) - previous_position;
  f.dt = static_cast<float>(step) / static_cast<float>(SHOW_SAMPLE_RATE);
  f.time = static_cast<float>(position) / static_cast<float>(SHOW_SAMPLE_RATE);
  f.camera_distance = timeline_camera_distance(f.time);
  f.surface_mode = timeline_surface_mode(f.time);
  f.target_mode = timeline_target_mode(f.time);
  f.pulse = timeline_pulse(f.time);
  f.agent_count = timeline_agent_count(position);
  f.fade_in = timeline_fade_in(f.time);
  f.flicker = timeline_flicker(f.time);
  f.swell = timeline_swell(f.time);
  f.tremor = timeline_tremor(f.time);
  return f;
}
