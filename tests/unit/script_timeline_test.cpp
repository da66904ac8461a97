// The scripted per-frame values of the show timeline.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "script/timeline.h"

namespace {

// Pins the show's scripted values at chosen moments, mostly just before, on and just after the
// points where they change. Positions count samples at 44100 per second; show_frame_at turns a
// position and the one before it into a full record, while the timeline functions give single
// values from a time or a position. The tests take those functions one by one, and the last checks
// that the record carries the same values. The multiplication here is done in int, so it holds up
// to 48695 seconds.
constexpr int32_t at_seconds(int seconds) { return seconds * 44100; }

TEST(Timeline, TimeAndStepComeFromPositions) {
  struct Case {
    int32_t position, previous;
    float time, dt;
  };
  const Case cases[] = {
      {218, 0, 218.0f / 44100.0f, 218.0f / 44100.0f},  // first frame
      {44100, 44100, 1.0f, 0.0f},                      // clock stood still
      {44100, 44200, 1.0f, -100.0f / 44100.0f},        // clock swung back
      {8731800, 8731065, 198.0f, 735.0f / 44100.0f},
  };
  for (const Case& c : cases) {
    const ShowFrame f = show_frame_at(c.position, c.previous);
    EXPECT_EQ(f.sample_position, c.position);
    EXPECT_EQ(f.time, c.time) << c.position;
    // Exact equality needs the step to come from the integer difference. Near 198 s floats lie
    // about 0.000015 apart, so subtracting two float times would miss 735 / 44100.
    EXPECT_EQ(f.dt, c.dt) << c.position;
  }
}

TEST(Timeline, SurfaceAndTargetModesChangeStrictlyAfterEachEdge) {
  struct Case {
    int32_t position;
    int surface, target;
  };
  // An edge still belongs to the old mode, and one sample later the new one holds. The last two
  // rows show that far beyond the last edge, and before zero, a valid mode still comes out.
  const Case cases[] = {
      {0, 1, 0},
      {at_seconds(61), 1, 0},
      {at_seconds(61) + 1, 2, 0},
      {at_seconds(80), 2, 0},
      {at_seconds(80) + 1, 0, 1},
      {at_seconds(111), 0, 1},
      {at_seconds(111) + 1, 2, 0},
      {at_seconds(190), 2, 0},
      {at_seconds(190) + 1, 0, 1},
      {at_seconds(210), 0, 1},
      {at_seconds(210) + 1, 2, 1},
      {at_seconds(217), 2, 1},
      {at_seconds(217) + 1, 1, 0},
      {at_seconds(40000), 1, 0},
      {-44100, 1, 0},
  };
  for (const Case& c : cases) {
    const ShowFrame f = show_frame_at(c.position, c.position);
    EXPECT_EQ(f.surface_mode, c.surface) << c.position;
    EXPECT_EQ(f.target_mode, c.target) << c.position;
  }
}

TEST(Timeline, AgentCountInIntegerSteps) {
  struct Case {
    int32_t position;
    int count;
  };
  // From 3300 on, one agent joins per 150 samples up to 1000, then from 501000 one per 10 samples
  // up to 4000, reached at 531000. The first ramp must be capped: at 500999 it would otherwise
  // give 3317. The 32-bit extremes must neither overflow nor leave the range 0 to 4000.
  const Case cases[] = {
      {INT32_MIN, 0},
      {-1, 0},
      {0, 0},
      {3300, 0},
      {3300 + 149, 0},
      {3300 + 150, 1},
      {3300 + 299, 1},
      {3300 + 300, 2},
      {3300 + 150 * 999 + 149, 999},
      {3300 + 150 * 1000, 1000},
      {500999, 1000},
      {501000, 1000},
      {501000 + 9, 1000},
      {501000 + 10, 1001},
      {501000 + 10 * 3000 - 1, 3999},
      {501000 + 10 * 3000, 4000},
      {8731800, 4000},
      {INT32_MAX, 4000},
  };
  for (const Case& c : cases) EXPECT_EQ(timeline_agent_count(c.position), c.count) << c.position;
}

TEST(Timeline, CameraDistanceClosesInAfter150Seconds) {
  struct Case {
    float time, distance, tolerance;
  };
  // The values fit 3 + 17 / (1 + 0.1 × s²), with s the seconds since 150: at 155 that is 3 + 17 /
  // 3.5 = 7.8571. The distance nears 3 without reaching it.
  const Case cases[] = {{0.0f, 20.0f, 0.0f},       {150.0f, 20.0f, 0.0f},
                        {150.01f, 20.0f, 0.001f},  {151.0f, 18.4545f, 0.001f},
                        {155.0f, 7.8571f, 0.001f}, {160.0f, 4.5454f, 0.001f},
                        {198.0f, 3.0735f, 0.001f}};
  for (const Case& c : cases)
    EXPECT_NEAR(timeline_camera_distance(c.time), c.distance, c.tolerance) << c.time;
}

TEST(Timeline, PulseRisesAfter19SecondsAndDiesOutAtTheEnd) {
  struct Case {
    float time, pulse, tolerance;
  };
  // The pulse may be negative. Zero tolerance up to 19 s demands an exact zero there.
  const Case cases[] = {{0.0f, 0.0f, 0.0f},         {19.0f, 0.0f, 0.0f},
                        {25.0f, 2.0635f, 0.001f},   {100.0f, 2.7797f, 0.001f},
                        {191.0f, -1.6293f, 0.001f}, {198.0f, -0.0428f, 0.0005f}};
  for (const Case& c : cases) EXPECT_NEAR(timeline_pulse(c.time), c.pulse, c.tolerance) << c.time;
}

TEST(Timeline, FadeInAndFlicker) {
  struct Case {
    float time, fade_in;
  };
  // A straight rise from 0.2 to 1.0 over 24 s, held at 1.0 afterwards: at 12 s it is 0.2 + 0.8 / 2
  // = 0.6.
  const Case cases[] = {{0.0f, 0.2f}, {12.0f, 0.6f}, {24.0f, 1.0f}, {30.0f, 1.0f}, {198.0f, 1.0f}};
  for (const Case& c : cases) EXPECT_NEAR(timeline_fade_in(c.time), c.fade_in, 1e-6f) << c.time;

  EXPECT_EQ(timeline_flicker(0.0f), 1.0f);
  // |sin(4.652 t)| = 1 at t = π / (2 × 4.652).
  EXPECT_NEAR(timeline_flicker(0.33766f), 0.75f, 1e-4f);
  for (float t = 0.0f; t < 20.0f; t += 0.37f) {
    EXPECT_GE(timeline_flicker(t), 0.75f);
    EXPECT_LE(timeline_flicker(t), 1.0f);
  }
}

TEST(Timeline, SwellBeatsUntil120AndBlowsUpAfter191) {
  struct Case {
    float time, swell, tolerance;
  };
  // After 191 s the swell is simply the seconds since then, so 198 gives 7. Rows with zero
  // tolerance must match exactly.
  const Case cases[] = {
      {6.5f, 0.0f, 0.0f},       {6.6f, 0.3119f, 0.0005f}, {7.0f, 0.0f, 0.0f},
      {8.0f, 0.2915f, 0.0005f}, {50.0f, 0.0f, 0.0f},      {120.0f, 0.0f, 0.0f},
      {150.0f, 0.0f, 0.0f},     {191.0f, 0.0f, 0.0f},     {191.5f, 0.5f, 0.0f},
      {198.0f, 7.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(timeline_swell(c.time), c.swell, c.tolerance) << c.time;
}

TEST(Timeline, TremorEnvelopesInTheirWindowsOnly) {
  struct Case {
    float time, tremor;
  };
  // The value at 112.6 is the smallest non-zero one, yet still above the 0.002 tolerance, so a
  // window that closed too early would fail.
  const Case cases[] = {
      {9.0f, 0.0f},       {10.0f, 0.0f},     {12.0f, -0.4380f}, {15.8f, -0.0164f}, {15.9f, 0.0f},
      {21.5f, 0.0f},      {23.0f, -0.0385f}, {24.9f, 0.0f},     {32.6f, 0.0f},     {34.0f, 0.3235f},
      {36.7f, 0.0f},      {77.2f, 0.0f},     {79.0f, 0.1899f},  {81.3f, 0.0f},     {111.5f, 0.0f},
      {112.0f, -0.5358f}, {112.6f, 0.0056f}, {112.7f, 0.0f},    {150.0f, 0.0f},    {198.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(timeline_tremor(c.time), c.tremor, 2e-3f) << c.time;
  // Exactly zero outside the windows, not merely small.
  for (float t : {0.0f, 10.0f, 20.0f, 30.0f, 50.0f, 100.0f, 112.7f, 190.0f, 198.0f})
    EXPECT_EQ(timeline_tremor(t), 0.0f) << t;
}

TEST(Timeline, FrameRecordCarriesEveryValue) {
  const int32_t position = 5000000;  // about 113.38 s: blobs, point-seeking, full swarm
  const ShowFrame f = show_frame_at(position, position - 735);
  EXPECT_EQ(f.agent_count, 4000);
  EXPECT_EQ(f.surface_mode, 2);
  EXPECT_EQ(f.target_mode, 0);
  EXPECT_EQ(f.camera_distance, 20.0f);
  EXPECT_EQ(f.fade_in, 1.0f);
  // The same function at the same time must return the same bits, so these compare exactly.
  EXPECT_EQ(f.pulse, timeline_pulse(f.time));
  EXPECT_EQ(f.flicker, timeline_flicker(f.time));
  EXPECT_EQ(f.swell, timeline_swell(f.time));
  EXPECT_EQ(f.tremor, timeline_tremor(f.time));
  EXPECT_EQ(f.dt, 735.0f / 44100.0f);
}

}  // namespace
