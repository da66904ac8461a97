// The moments of the show's script that the soundtrack follows: the beat of the swell, the
// tremor bursts, the section changes, the camera's approach, the pictures and the blow-up.
// Nothing here is a copy of the script: the curves are the show's own timeline functions
// (linked from the show's core), and the moments are found in them once, by cues_find, so
// a change to the script moves the music with it.
#pragma once

#include "script/show_clock.h"
#include "script/timeline.h"

namespace cues {

constexpr float BUNNY = TIMELINE_BUNNY_START;  // first picture swings in
constexpr float TITLE = TIMELINE_TEX_START;    // title strip swings in
constexpr float SHOW_END = static_cast<float>(SHOW_END_SAMPLE) / SHOW_SAMPLE_RATE;
// The music ends with the picture: no note starts after LAST_ONSET, and everything has
// faded out by SHOW_END (silence from there to the end of the file).
constexpr float LAST_ONSET = 197.5f;
constexpr float FADE_OUT_START = 195.5f;

// Found in the timeline by cues_find (seconds).
extern float BEAT_RATE;    // beats per second of the swell
extern float PULSE_START;  // first beat
extern float PULSE_END;    // where the next beat would come after the last one
extern float BLOBS_START;  // sphere -> three blobs
extern float ORBIT;        // blobs -> orbit pattern, no surface
extern float BLOBS_AGAIN;  // orbit -> blobs
extern float CLOSE_IN;     // camera starts to close in
extern float FINAL_ORBIT;  // last change of pattern
extern float BLOW_UP;      // the swarm blows up

constexpr int TREMOR_COUNT = 5;
extern float TREMOR_START[TREMOR_COUNT];

// Scans the show's timeline for the moments above; call once before anything else here.
// False when the script no longer has the shape the score is written for.
bool cues_find();

// Time of beat n (n = 0 at the first beat), and how many beats the swell has.
float beat_time(int n);
int beat_count();

// The script's curves themselves.
inline float swell(float t) { return timeline_swell(t); }
inline float tremor(float t) { return timeline_tremor(t); }
inline float pulse(float t) { return timeline_pulse(t); }
inline float camera_distance(float t) { return timeline_camera_distance(t); }
// The tremor's envelope without its oscillation: the largest |tremor| within a quarter
// second either side (a table made by cues_find).
float tremor_envelope(float t);

}  // namespace cues
