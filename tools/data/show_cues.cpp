#include "show_cues.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cues {

float BEAT_RATE, PULSE_START, PULSE_END, BLOBS_START, ORBIT, BLOBS_AGAIN, CLOSE_IN, FINAL_ORBIT,
    BLOW_UP;
float TREMOR_START[TREMOR_COUNT];

namespace {

// The timeline is read on a 1 ms grid; a moment found is the last grid time before the
// change (the script's comparisons are strict, so that is the moment itself).
constexpr int STEPS_PER_SECOND = 1000;
constexpr float ENVELOPE_HALF_WIDTH = 0.25f;

int beats_found = 0;
std::vector<float> tremor_peaks;  // the envelope table, one entry per grid step

float grid_time(int k) { return static_cast<float>(static_cast<double>(k) / STEPS_PER_SECOND); }

}  // namespace

bool cues_find() {
  const int steps = static_cast<int>(SHOW_END * STEPS_PER_SECOND);
  float surface_changes[4];
  int surface_count = 0;
  int tremor_count = 0;
  float first_beat = -1.0f, last_beat = -1.0f;
  int beats = 0;
  CLOSE_IN = BLOW_UP = -1.0f;
  std::vector<float> tremor_size(steps + 1);
  for (int k = 1; k <= steps; ++k) {
    const float before = grid_time(k - 1), t = grid_time(k);
    if (timeline_surface_mode(t) != timeline_surface_mode(before) && surface_count < 4)
      surface_changes[surface_count++] = before;
    const bool swelling = timeline_swell(t) > 0.0f, was_swelling = timeline_swell(before) > 0.0f;
    if (swelling && !was_swelling) {
      if (BLOW_UP < 0.0f && beats > 0 && t > last_beat + 2.0f) {
        BLOW_UP = before;  // the swell that does not fall back: the blow-up ramp
      } else if (BLOW_UP < 0.0f) {
        if (beats == 0) first_beat = before;
        last_beat = before;
        ++beats;
      }
    }
    if (CLOSE_IN < 0.0f && timeline_camera_distance(t) != timeline_camera_distance(before))
      CLOSE_IN = before;
    tremor_size[k] = std::fabs(timeline_tremor(t));
    // A burst begins where the tremor leaves a stretch of at least 50 ms at rest.
    if (tremor_size[k] > 0.0f && tremor_count < TREMOR_COUNT) {
      bool rested = k > 50;
      for (int j = k - 50; rested && j < k; ++j) rested = tremor_size[j] == 0.0f;
      if (rested) TREMOR_START[tremor_count++] = before;
    }
  }
  if (surface_count != 4 || beats < 2 || tremor_count != TREMOR_COUNT || CLOSE_IN < 0.0f ||
      BLOW_UP < 0.0f)
    return false;
  BLOBS_START = surface_changes[0];
  ORBIT = surface_changes[1];
  BLOBS_AGAIN = surface_changes[2];
  FINAL_ORBIT = surface_changes[3];
  PULSE_START = first_beat;
  BEAT_RATE = static_cast<float>(beats - 1) / (last_beat - first_beat);
  PULSE_END = last_beat + 1.0f / BEAT_RATE;
  beats_found = beats;

  const int half = static_cast<int>(ENVELOPE_HALF_WIDTH * STEPS_PER_SECOND);
  tremor_peaks.assign(steps + 1, 0.0f);
  for (int k = 0; k <= steps; ++k) {
    float peak = 0.0f;
    for (int j = std::max(0, k - half); j <= std::min(steps, k + half); j += 5)
      peak = std::max(peak, tremor_size[j]);
    tremor_peaks[k] = tremor_size[k] > 0.0f ? std::max(peak, tremor_size[k]) : 0.0f;
  }
  return true;
}

float beat_time(int n) { return PULSE_START + static_cast<float>(n) / BEAT_RATE; }

int beat_count() { return beats_found; }

float tremor_envelope(float t) {
  const int k = static_cast<int>(t * STEPS_PER_SECOND);
  if (k < 0 || k >= static_cast<int>(tremor_peaks.size())) return 0.0f;
  return tremor_peaks[k];
}

}  // namespace cues
