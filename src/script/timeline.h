#pragma once
// The show timeline: every scripted value of a frame as a pure function of the smoothed
// sample position (and, for the step, of the previous one).
#include <cstdint>

struct ShowFrame {
  int32_t sample_position;  // smoothed sample position of this frame
  float time;               // seconds, sample_position / SHOW_SAMPLE_RATE
  float dt;                 // seconds since the previous frame's position (may be <= 0)
  float camera_distance;
  int surface_mode;  // SURFACE_NONE, SURFACE_SPHERE or SURFACE_BLOBS
  int target_mode;   // TARGET_SEEK or TARGET_ORBIT
  float pulse;
  int agent_count;  // 0 to 4000
  float fade_in;
  float flicker;
  float swell;
  float tremor;
};

// Show times at which the picture windows open: the TEX title strip (its lower credits
// strip follows 0.7 s later) and the bunny card.
constexpr float TIMELINE_TEX_START = 190.8f;
constexpr float TIMELINE_TEX_LOWER_START = 191.5f;
constexpr float TIMELINE_BUNNY_START = 113.2f;

// The values of one frame, pure functions of the position (dt also of the previous one).
float timeline_camera_distance(float time);
int timeline_surface_mode(float time);
int timeline_target_mode(float time);
float timeline_pulse(float time);
int timeline_agent_count(int32_t position);
float timeline_fade_in(float time);
float timeline_flicker(float time);
float timeline_swell(float time);
float timeline_tremor(float time);
ShowFrame show_frame_at(int32_t position, int32_t previous_position);
