// The moments of the show's script that the soundtrack follows: the pulse of the swell,
// the tremor bursts, the section changes, the camera's approach and the blow-up. The
// curves are the script's own formulas, evaluated on the soundtrack's time line.
#pragma once

namespace cues {

constexpr float kBeatRate = 0.7195f;    // beats per second of the swell
constexpr float kPulseStart = 6.5f;     // first beat
constexpr float kPulseEnd = 120.0f;     // the swell stops
constexpr float kSurfaceBlobs = 61.0f;  // sphere -> three blobs
constexpr float kOrbit = 80.0f;         // blobs -> orbit pattern, no surface
constexpr float kBlobsAgain = 111.0f;   // orbit -> blobs
constexpr float kBunny = 113.2f;        // first picture swings in
constexpr float kCloseIn = 150.0f;      // camera starts to close in
constexpr float kFinalOrbit = 190.0f;   // last change of pattern
constexpr float kTitle = 190.8f;        // title strip swings in
constexpr float kBlowUp = 191.0f;       // the swarm blows up
constexpr float kShowEnd = 198.0f;      // the show stops drawing
// The music ends with the picture: no note starts after kLastOnset, and everything has
// faded out by kShowEnd (silence from there to the end of the file).
constexpr float kLastOnset = 197.5f;
constexpr float kFadeOutStart = 195.5f;

constexpr int kTremorCount = 5;
extern const float kTremorStart[kTremorCount];

// Time of beat n (n = 0 at 6.5 s), and how many beats fall before the swell stops.
float beat_time(int n);
int beat_count();

// The swell bump at the start of each beat, 0 elsewhere (and the blow-up ramp after 191 s).
float swell(float t);
// The five tremor bursts: the signed oscillation and its envelope without the oscillation.
float tremor(float t);
float tremor_envelope(float t);
// The slow bursty value the swarm's pulse line carries from 19 s on.
float pulse(float t);
// Camera distance: 20 until 150 s, then closing in towards 3.
float camera_distance(float t);

}  // namespace cues
