#include "soundtrack.h"

#include <cmath>
#include <thread>

#include "master_bus.h"
#include "mix_bus.h"
#include "mp3_writer.h"
#include "reverb.h"
#include "show_cues.h"
#include "soundtrack_score.h"

namespace {
constexpr double TARGET_LOUDNESS = -16.5;  // LUFS: full but not pushed
constexpr float PEAK_CEILING = 0.82f;      // -1.7 dBFS, room for the encoder's overshoot
constexpr float REVERB_LEVEL = 0.9f;
// The last seconds fade to silence with the picture: whatever still rings (reverb
// tails, the pads' release) is gone by the end of the show, and the rest is silence.
void fade_out_at_show_end(std::vector<float>& left, std::vector<float>& right) {
  const size_t from = static_cast<size_t>(cues::FADE_OUT_START * 44100.0f);
  const size_t to = static_cast<size_t>(cues::SHOW_END * 44100.0f);
  for (size_t i = from; i < left.size(); ++i) {
    float gain = 0.0f;
    if (i < to) {
      const float x = static_cast<float>(i - from) / static_cast<float>(to - from);
      const float c = std::cos(0.5f * 3.14159265f * x);
      gain = c * c;
    }
    left[i] *= gain;
    right[i] *= gain;
  }
}

}  // namespace

std::string soundtrack_write(const std::string& path, SoundtrackFigures* figures) {
  // The two parts of the score render on two threads into buses of their own and are
  // then summed in a fixed order, so the result does not depend on the scheduling.
  if (!soundtrack_plan()) return "the show's timeline lacks a moment the score follows";
  MixBus mix(frame_at(SOUNDTRACK_SECONDS));
  MixBus other(mix.frames);
  std::thread second([&other] { soundtrack_score(other, 1); });
  soundtrack_score(mix, 0);
  second.join();
  for (int i = 0; i < mix.frames; ++i) {
    mix.left[i] += other.left[i];
    mix.right[i] += other.right[i];
    mix.send_left[i] += other.send_left[i];
    mix.send_right[i] += other.send_right[i];
  }
  std::thread right([&mix] { reverb_channel(mix.send_right, true, 0.86f, 0.3f); });
  reverb_channel(mix.send_left, false, 0.86f, 0.3f);
  right.join();
  for (int i = 0; i < mix.frames; ++i) {
    mix.left[i] += REVERB_LEVEL * mix.send_left[i];
    mix.right[i] += REVERB_LEVEL * mix.send_right[i];
  }
  fade_out_at_show_end(mix.left, mix.right);
  // Normalise to the target loudness, then catch the peaks that stick out.
  double loudness = integrated_loudness(mix.left, mix.right);
  float gain = static_cast<float>(std::pow(10.0, (TARGET_LOUDNESS - loudness) / 20.0));
  apply_gain(mix.left, mix.right, gain);
  float limiter_gain = limit_peaks(mix.left, mix.right, PEAK_CEILING, 0.004f, 0.12f);
  if (figures) {
    figures->seconds = static_cast<double>(mix.frames) / 44100.0;
    figures->loudness_lufs = integrated_loudness(mix.left, mix.right);
    figures->peak = peak_level(mix.left, mix.right);
    figures->limiter_gain = limiter_gain;
  }
  return mp3_write(path, to_pcm16(mix.left, mix.right), "Pellimoor", "the Quenvarra team");
}
