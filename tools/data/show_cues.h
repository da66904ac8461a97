// The moments of the show's script that the soundtrack follows: the beat of the swell, the
// tremor bursts, the section changes, the camera's approach, the pictures and the blow-up.
// Nothing here is a copy of the script: the curves are the show's own timeline functions
// (linked from the show's core), and the moments are found in them once, by cues_find, so
// a change to the script moves the music with it.
#pragma once

#include "script/show_clock.h"
#include "script/timeline.h"

namespace cues {

constexpr float kBunny = TIMELINE_BUNNY_START;  // first picture swings in
constexpr float kTitle = TIMELINE_TEX_START;    // title strip swings in
constexpr float kShowEnd = static_cast<float>(SHOW_END_SAMPLE) / SHOW_SAMPLE_RATE;
// The music ends with the picture: no note starts after kLastOnset, and everything has
// faded out by kShowEnd (silence from there to the end of the file).
constexpr float kLastOnset = 197.5f;
constexpr float kFadeOutStart = 195.5f;

// Found in the timeline by cues_find (seconds).
extern float kBeatRate;      // beats per second of the swell
extern float kPulseStart;    // first beat
extern float kPulseEnd;      // where the next beat would come after the last one
extern float kSurfaceBlobs;  // sphere -> three blobs
extern float kOrbit;         // blobs -> orbit pattern, no surface
extern float kBlobsAgain;    // orbit -> blobs
extern float kCloseIn;       // camera starts to close in
extern float kFinalOrbit;    // last change of pattern
extern float kBlowUp;        // the swarm blows up

constexpr int kTremorCount = 5;
extern float kTremorStart[kTremorCount];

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
