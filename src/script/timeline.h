#pragma once
// The show timeline: every scripted value of a frame as a function of the smoothed
// sample position, and the scene script that drives the swarm and draws the frame.
#include <cstdint>

struct ShowFrame {
  int32_t sample_position;  // smoothed sample position of this frame
  float time;               // seconds, sample_position / 44100
  float dt;                 // seconds since the previous frame's position (may be <= 0)
  float camera_distance;
  int surface_mode;  // 0 none, 1 sphere, 2 blobs
  int target_mode;   // 0 point-seeking, 1 orbit
  float pulse;
  int agent_count;  // 0 to 4000
  float fade_in;
  float flicker;
  float swell;
  float tremor;
};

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

// The script's state between frames.
struct TimelineState {
  int32_t previous_position;  // the smoothed position of the last call, 0 at start
  ShowFrame frame;            // the values of the latest frame
};
extern TimelineState g_timeline;
void timeline_reset();

// The whole scene script for one smoothed position: values, swarm update, the two
// cloud rebuilds with the agents and the field drawn, then the picture overlays.
void show_render(int32_t position);
// The non-drawing steps of show_render (the values and the swarm update), no GL;
// returns the frame's values. show_render runs exactly these first.
const ShowFrame& show_advance(int32_t position);
