#include "master_bus.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double RATE = 44100.0;
constexpr double PI = 3.14159265358979323846;

// Direct-form biquad; the loudness measurement runs in double so that a 200-second sum of
// squares does not lose the quiet passages.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0.0, z2 = 0.0;
  double process(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two K-weighting stages (a high shelf modelling the head, then a high-pass), designed
// for 44.1 kHz from their analogue prototypes.
void k_weighting(Biquad* shelf, Biquad* high_pass) {
  {
    const double f0 = 1681.974450955533, gain_db = 3.999843853973347, q = 0.7071752369554196;
    double k = std::tan(PI * f0 / RATE);
    double vh = std::pow(10.0, gain_db / 20.0);
    double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    *shelf = Biquad{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                    (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                    (1.0 - k / q + k * k) / a0};
  }
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    double k = std::tan(PI * f0 / RATE);
    double a0 = 1.0 + k / q + k * k;
    *high_pass = Biquad{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  }
}

double block_loudness(double mean_square) { return -0.691 + 10.0 * std::log10(mean_square); }

}  // namespace

double integrated_loudness(const std::vector<float>& left, const std::vector<float>& right) {
  const size_t frames = std::min(left.size(), right.size());
  const size_t step = static_cast<size_t>(RATE * 0.1);  // blocks of 400 ms, 75 % overlap
  if (frames < 4 * step) return -70.0;
  // Squared K-weighted samples summed per 100 ms step, both channels weighted 1.
  std::vector<double> step_energy(frames / step, 0.0);
  const std::vector<float>* channels[2] = {&left, &right};
  for (const std::vector<float>* channel : channels) {
    Biquad shelf, high_pass;
    k_weighting(&shelf, &high_pass);
    for (size_t i = 0; i < step_energy.size() * step; ++i) {
      double y = high_pass.process(shelf.process((*channel)[i]));
      step_energy[i / step] += y * y;
    }
  }
  std::vector<double> blocks;
  for (size_t b = 0; b + 4 <= step_energy.size(); ++b)
    blocks.push_back(
        (step_energy[b] + step_energy[b + 1] + step_energy[b + 2] + step_energy[b + 3]) /
        static_cast<double>(4 * step));
  double sum = 0.0;
  int count = 0;
  for (double z : blocks)
    if (z > 0.0 && block_loudness(z) > -70.0) {
      sum += z;
      ++count;
    }
  if (count == 0) return -70.0;
  const double relative_gate = block_loudness(sum / count) - 10.0;
  sum = 0.0;
  count = 0;
  for (double z : blocks)
    if (z > 0.0 && block_loudness(z) > -70.0 && block_loudness(z) > relative_gate) {
      sum += z;
      ++count;
    }
  return block_loudness(sum / count);
}

void apply_gain(std::vector<float>& left, std::vector<float>& right, float gain) {
  for (float& s : left) s *= gain;
  for (float& s : right) s *= gain;
}

float limit_peaks(std::vector<float>& left, std::vector<float>& right, float ceiling,
                  float lookahead_seconds, float release_seconds) {
  const size_t frames = std::min(left.size(), right.size());
  if (frames == 0) return 1.0f;
  std::vector<float> gain(frames);
  for (size_t i = 0; i < frames; ++i) {
    float peak = std::max(std::fabs(left[i]), std::fabs(right[i]));
    float g = peak > ceiling ? ceiling / peak : 1.0f;
    while (peak * g > ceiling) g = std::nextafter(g, 0.0f);  // rounding must not overshoot
    gain[i] = g;
  }
  // Backwards: the gain may rise by at most 1/lookahead per sample going away from a
  // peak, i.e. it starts falling one look-ahead before the peak.
  const float attack_step = 1.0f / (lookahead_seconds * static_cast<float>(RATE));
  for (size_t i = frames - 1; i-- > 0;) gain[i] = std::min(gain[i], gain[i + 1] + attack_step);
  // Forwards: after a peak the gain recovers exponentially.
  const float release = 1.0f - std::exp(-1.0f / (release_seconds * static_cast<float>(RATE)));
  for (size_t i = 1; i < frames; ++i)
    gain[i] = std::min(gain[i], gain[i - 1] + (1.0f - gain[i - 1]) * release);
  float smallest = 1.0f;
  for (size_t i = 0; i < frames; ++i) {
    left[i] *= gain[i];
    right[i] *= gain[i];
    smallest = std::min(smallest, gain[i]);
  }
  return smallest;
}

float peak_level(const std::vector<float>& left, const std::vector<float>& right) {
  float peak = 0.0f;
  for (float s : left) peak = std::max(peak, std::fabs(s));
  for (float s : right) peak = std::max(peak, std::fabs(s));
  return peak;
}

std::vector<int16_t> to_pcm16(const std::vector<float>& left, const std::vector<float>& right) {
  const size_t frames = std::min(left.size(), right.size());
  std::vector<int16_t> pcm(frames * 2);
  auto convert = [](float s) {
    float scaled = std::round(s * 32767.0f);
    scaled = std::min(32767.0f, std::max(-32767.0f, scaled));
    return static_cast<int16_t>(scaled);
  };
  for (size_t i = 0; i < frames; ++i) {
    pcm[2 * i] = convert(left[i]);
    pcm[2 * i + 1] = convert(right[i]);
  }
  return pcm;
}
