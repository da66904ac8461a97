// The generator's measuring and writing parts, against known answers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "master_bus.h"
#include "show_cues.h"
#include "tga_writer.h"

namespace {

std::vector<float> tone(float amplitude, float hz, double seconds) {
  std::vector<float> out(static_cast<size_t>(seconds * 44100.0));
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = amplitude * std::sin(6.28318531f * hz * static_cast<float>(i) / 44100.0f);
  return out;
}

// Calibration of the loudness meter: a full-scale 1 kHz sine in one channel reads
// -3.01 LUFS; at -20 dB it reads 20 LU less.
TEST(IntegratedLoudness, FullScaleSineInOneChannelIsMinus3) {
  struct Case {
    float amplitude;
    double expected;
  } cases[] = {{1.0f, -3.01}, {0.1f, -23.01}};
  for (const Case& c : cases) {
    std::vector<float> left = tone(c.amplitude, 1000.0f, 10.0), right(left.size(), 0.0f);
    EXPECT_NEAR(integrated_loudness(left, right), c.expected, 0.1) << c.amplitude;
  }
}

// Silence does not pull the reading down (absolute gate), a much quieter passage neither
// (relative gate): only the few 400 ms blocks that straddle the change count partly, where
// an ungated mean would fall by 3 dB. With silence only the meter says -70.
TEST(IntegratedLoudness, GatesIgnoreSilenceAndQuietPassages) {
  std::vector<float> loud = tone(0.5f, 1000.0f, 8.0);
  std::vector<float> zero(loud.size(), 0.0f);
  double reference = integrated_loudness(loud, loud);

  std::vector<float> with_silence = loud;
  with_silence.insert(with_silence.end(), loud.size(), 0.0f);
  EXPECT_NEAR(integrated_loudness(with_silence, with_silence), reference, 0.15);

  std::vector<float> with_quiet = loud;
  std::vector<float> quiet = tone(0.005f, 1000.0f, 8.0);
  with_quiet.insert(with_quiet.end(), quiet.begin(), quiet.end());
  EXPECT_NEAR(integrated_loudness(with_quiet, with_quiet), reference, 0.15);

  EXPECT_EQ(integrated_loudness(zero, zero), -70.0);
}

TEST(PeakLimiter, HoldsTheCeilingAndLeavesDistantSamplesAlone) {
  // A quiet tone with a few loud spikes, one of them right at the start and one at the end.
  std::vector<float> left = tone(0.2f, 220.0f, 3.0), right = tone(0.2f, 330.0f, 3.0);
  const size_t spikes[] = {0, 44100, 44100 + 30, 2 * 44100, left.size() - 1};
  for (size_t s : spikes) left[s] = (s % 2) ? -3.0f : 3.0f;
  right[44100 + 10] = 2.0f;
  const std::vector<float> original_left = left;

  float smallest = limit_peaks(left, right, 0.8f, 0.004f, 0.12f);
  EXPECT_LE(peak_level(left, right), 0.8f);
  EXPECT_NEAR(smallest, 0.8f / 3.0f, 1e-6f);
  // 0.1 s before the spike at 1 s (beyond the 4 ms look-ahead) and 0.9 s after the one at
  // 0 s, the gain is back to within a hundredth of a decibel of 1 ...
  const size_t calm = 44100 * 9 / 10 + 7;
  EXPECT_NEAR(left[calm], original_left[calm], 0.0012f * std::fabs(original_left[calm]));
  // ... while 2 ms before a spike it is already on its way down.
  const size_t ramp = 44100 - 88;
  EXPECT_LT(std::fabs(left[ramp]), 0.8f * std::fabs(original_left[ramp]));
}

TEST(TgaWriter, WritesTheAcceptedLayoutBottomRowFirst) {
  RgbaImage image(3, 2);
  // Bottom row opaque red, top row half-transparent blue.
  for (int x = 0; x < 3; ++x) {
    uint8_t* b = image.at(x, 0);
    b[0] = 255, b[1] = 0, b[2] = 0, b[3] = 255;
    uint8_t* t = image.at(x, 1);
    t[0] = 0, t[1] = 0, t[2] = 255, t[3] = 128;
  }
  const char* path = "data_parts_test.tga";
  ASSERT_EQ(tga_write(path, image), "");
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  std::remove(path);
  const std::vector<unsigned char> header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 8};
  ASSERT_EQ(bytes.size(), 18u + 3u * 2u * 4u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 18), header);
  // First stored pixel: the bottom row, as blue, green, red, alpha.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 18, bytes.begin() + 22),
            (std::vector<unsigned char>{0, 0, 255, 255}));
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 18 + 12, bytes.begin() + 18 + 16),
            (std::vector<unsigned char>{255, 0, 0, 128}));
}

TEST(TgaWriter, UnwritableFolderIsReported) {
  RgbaImage image(1, 1);
  EXPECT_NE(tga_write("/nonexistent-folder/x.tga", image), "");
}

// The cue curves the soundtrack follows give the script's values at its known points.
TEST(ShowCues, CurvesMatchTheScript) {
  ASSERT_TRUE(cues::cues_find());
  struct Case {
    float (*curve)(float);
    float t;
    float expected;
    float tolerance;
  } cases[] = {
      {cues::swell, 6.6f, 0.312f, 0.001f},
      {cues::swell, 7.0f, 0.0f, 0.0f},
      {cues::swell, 8.0f, 0.291f, 0.001f},
      {cues::swell, 150.0f, 0.0f, 0.0f},
      {cues::swell, 191.5f, 0.5f, 1e-5f},
      {cues::swell, 198.0f, 7.0f, 1e-5f},
      {cues::tremor, 10.0f, 0.0f, 0.0f},
      {cues::tremor, 150.0f, 0.0f, 0.0f},
      {cues::pulse, 19.0f, 0.0f, 0.0f},
      {cues::pulse, 25.0f, 2.06f, 0.01f},
      {cues::pulse, 191.0f, -1.63f, 0.01f},
      {cues::camera_distance, 150.0f, 20.0f, 0.0f},
      {cues::camera_distance, 151.0f, 18.45f, 0.01f},
      {cues::camera_distance, 198.0f, 3.07f, 0.01f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve(c.t), c.expected, c.tolerance) << "t = " << c.t;
  // The first tremor burst rises as a half sine: largest envelope near 12.94 s (the
  // envelope is read from the oscillation on a 5 ms grid, so within a few thousandths).
  EXPECT_NEAR(cues::tremor_envelope(10.0f + 0.5f / 0.17f), 0.5f, 0.005f);
  EXPECT_EQ(cues::tremor_envelope(112.7f), 0.0f);
}

TEST(ShowCues, BeatsRunFromSixAndAHalfSecondsToTheEndOfTheSwell) {
  ASSERT_TRUE(cues::cues_find());
  EXPECT_EQ(cues::beat_count(), 82);
  EXPECT_EQ(cues::beat_time(0), 6.5f);
  EXPECT_LT(cues::beat_time(81), 120.0f);
  EXPECT_GE(cues::beat_time(82), 120.0f);
  // Every beat starts a swell bump.
  for (int n = 0; n < 82; ++n) EXPECT_GT(cues::swell(cues::beat_time(n) + 0.05f), 0.0f) << n;
}

// The moments found in the timeline are the script's: sections, bursts, approach, blow-up.
TEST(ShowCues, MomentsFoundInTheTimeline) {
  ASSERT_TRUE(cues::cues_find());
  struct Case {
    const char* name;
    float found, expected;
  } cases[] = {
      {"blobs", cues::BLOBS_START, 61.0f},        {"orbit", cues::ORBIT, 80.0f},
      {"blobs again", cues::BLOBS_AGAIN, 111.0f}, {"final orbit", cues::FINAL_ORBIT, 190.0f},
      {"close in", cues::CLOSE_IN, 150.0f},       {"blow-up", cues::BLOW_UP, 191.0f},
      {"first beat", cues::PULSE_START, 6.5f},    {"beat rate", cues::BEAT_RATE, 0.7195f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.found, c.expected, 1e-4f) << c.name;
  const float bursts[] = {10.0f, 21.5f, 32.6f, 77.2f, 111.5f};
  for (int i = 0; i < cues::TREMOR_COUNT; ++i)
    EXPECT_NEAR(cues::TREMOR_START[i], bursts[i], 1.001e-3f) << "burst " << i;
}

}  // namespace
