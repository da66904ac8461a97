// Measures a decoded soundtrack (raw 32-bit float little-endian stereo at 44.1 kHz, as
// written by `ffmpeg -f f32le -ac 2 -ar 44100`) and prints one "name value" line per figure:
// duration, peak, loudness of the whole and of stretches, the longest quiet stretch, and
// how well the low-band onsets line up with a grid of beats.
//
//   soundtrack_measure FILE [--beats FIRST PERIOD END] [--shift SECONDS]
//
// With --beats, each beat FIRST + n * PERIOD before END is looked for: the strongest onset
// within 0.35 periods of it counts as aligned when it lies within 30 ms. --shift moves the
// grid (a control: a shifted grid should not line up).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr double RATE = 44100.0;

double db(double x) { return 20.0 * std::log10(std::max(x, 1e-12)); }

double rms(const std::vector<float>& mono, double from, double to) {
  size_t a = static_cast<size_t>(std::max(0.0, from * RATE));
  size_t b = std::min(mono.size(), static_cast<size_t>(std::max(0.0, to * RATE)));
  if (b <= a) return 0.0;
  double sum = 0.0;
  for (size_t i = a; i < b; ++i) sum += static_cast<double>(mono[i]) * mono[i];
  return std::sqrt(sum / static_cast<double>(b - a));
}

// Two cascaded one-pole low-passes: keeps the drum and bass, drops bells and hats.
std::vector<float> low_band(const std::vector<float>& mono, double cutoff) {
  std::vector<float> out(mono.size());
  const double k = 1.0 - std::exp(-2.0 * M_PI * cutoff / RATE);
  double s1 = 0.0, s2 = 0.0;
  for (size_t i = 0; i < mono.size(); ++i) {
    s1 += k * (mono[i] - s1);
    s2 += k * (s1 - s2);
    out[i] = static_cast<float>(s2);
  }
  return out;
}

// One-pole high-pass: the cymbals and hisses of the accents.
std::vector<float> high_band(const std::vector<float>& mono, double cutoff) {
  std::vector<float> out(mono.size());
  const double k = 1.0 - std::exp(-2.0 * M_PI * cutoff / RATE);
  double s = 0.0;
  for (size_t i = 0; i < mono.size(); ++i) {
    s += k * (mono[i] - s);
    out[i] = static_cast<float>(mono[i] - s);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: soundtrack_measure FILE [--beats FIRST PERIOD END] [--shift SECONDS]\n");
    return 2;
  }
  double first = 0.0, period = 0.0, end = 0.0, shift = 0.0;
  bool beats = false;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--beats") && i + 3 < argc) {
      beats = true;
      first = std::atof(argv[i + 1]);
      period = std::atof(argv[i + 2]);
      end = std::atof(argv[i + 3]);
      i += 3;
    } else if (!std::strcmp(argv[i], "--shift") && i + 1 < argc) {
      shift = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "soundtrack_measure: unexpected argument %s\n", argv[i]);
      return 2;
    }
  }
  FILE* file = std::fopen(argv[1], "rb");
  if (!file) {
    std::fprintf(stderr, "soundtrack_measure: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<float> interleaved;
  float buffer[8192];
  size_t got;
  while ((got = std::fread(buffer, sizeof(float), 8192, file)) > 0)
    interleaved.insert(interleaved.end(), buffer, buffer + got);
  std::fclose(file);
  const size_t frames = interleaved.size() / 2;
  std::vector<float> mono(frames);
  float peak = 0.0f;
  for (size_t i = 0; i < frames; ++i) {
    float l = interleaved[2 * i], r = interleaved[2 * i + 1];
    peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
    mono[i] = 0.5f * (l + r);
  }
  const double duration = static_cast<double>(frames) / RATE;
  std::printf("duration %.3f\n", duration);
  std::printf("peak_dbfs %.2f\n", db(peak));
  std::printf("rms_dbfs %.2f\n", db(rms(mono, 0.0, duration)));

  // Longest run of 100 ms windows below -50 dBFS within the show's 198 s.
  double longest = 0.0, run = 0.0;
  for (double t = 0.0; t + 0.1 <= std::min(duration, 198.0); t += 0.1) {
    run = db(rms(mono, t, t + 0.1)) < -50.0 ? run + 0.1 : 0.0;
    longest = std::max(longest, run);
  }
  std::printf("longest_quiet_seconds %.1f\n", longest);

  // Loudness of stretches (dBFS RMS), for the shape of the piece.
  static const double STRETCHES[][2] = {{0, 6.5},       {6.5, 61},  {61, 80},   {80, 111},
                                         {111, 120},     {120, 150}, {150, 155}, {185, 190},
                                         {186.5, 189.5}, {191, 198}};
  for (const auto& s : STRETCHES)
    std::printf("rms_%g_%g %.2f\n", s[0], s[1], db(rms(mono, s[0], s[1])));
  // The ending: how quiet the last second of the show is, what is left after its end,
  // and the largest rise of loudness from one 50 ms window to the next from 197.5 s on
  // (a note starting there rises by many decibels; a fading sound does not rise).
  std::printf("rms_197_198 %.2f\n", db(rms(mono, 197.0, 198.0)));
  std::printf("rms_198_end %.2f\n", db(rms(mono, 198.0, duration)));
  double late_rise = -100.0;
  for (double t = 197.55; t + 0.05 <= duration; t += 0.05) {
    const double now = db(rms(mono, t, t + 0.05)), before = db(rms(mono, t - 0.05, t));
    if (now > -70.0) late_rise = std::max(late_rise, now - before);
  }
  std::printf("late_rise_db %.2f\n", late_rise);
  // High band just after and just before each accent.
  std::vector<float> high = high_band(mono, 3000.0);
  // Besides the accents, a few calm moments as a control.
  static const double ACCENTS[] = {10.0,  21.5,  32.6, 61.0, 77.2, 80.0,  111.0,
                                    111.5, 191.0, 27.0, 45.3, 90.0, 140.0, 170.0};
  for (double a : ACCENTS)
    std::printf("accent_%g %.2f\n", a, db(rms(high, a, a + 0.4)) - db(rms(high, a - 1.2, a - 0.1)));

  if (beats) {
    // Onset strength: rise of the low band's log energy, on 1.45 ms steps over 23 ms windows (long
    // enough that a 40 Hz tone does not flutter).
    std::vector<float> low = low_band(mono, 150.0);
    const size_t hop = 64, window = 1024, lag = 8;
    std::vector<double> energy;
    for (size_t i = 0; i + window <= frames; i += hop) {
      double e = 0.0;
      for (size_t j = 0; j < window; ++j) e += static_cast<double>(low[i + j]) * low[i + j];
      energy.push_back(std::log(e / window + 1e-7));
    }
    std::vector<double> onset(energy.size(), 0.0);
    for (size_t k = lag; k < energy.size(); ++k)
      onset[k] = std::max(0.0, energy[k] - energy[k - lag]);
    // Step k compares windows ending at (k - lag) * hop + window and k * hop + window:
    // the rise is placed midway between the two ends.
    auto step_time = [&](size_t k) {
      return (static_cast<double>(k * hop) + window - 0.5 * static_cast<double>(lag * hop)) / RATE;
    };
    int total = 0, aligned = 0;
    double sum_abs = 0.0, worst = 0.0;
    for (int n = 0;; ++n) {
      double t = first + n * period + shift;
      if (first + n * period >= end) break;
      double lo = t - 0.35 * period, hi = t + 0.35 * period;
      size_t best = 0;
      double best_value = -1.0;
      for (size_t k = 0; k < onset.size(); ++k) {
        double st = step_time(k);
        if (st < lo || st > hi) continue;
        if (onset[k] > best_value) {
          best_value = onset[k];
          best = k;
        }
      }
      ++total;
      double offset = step_time(best) - t;
      if (std::getenv("SOUNDTRACK_MEASURE_VERBOSE"))
        std::fprintf(stderr, "beat %d at %.3f: onset at %+.1f ms\n", n, t, 1000.0 * offset);
      if (std::fabs(offset) <= 0.030) {
        ++aligned;
        sum_abs += std::fabs(offset);
        worst = std::max(worst, std::fabs(offset));
      }
    }
    std::printf("beats %d\n", total);
    std::printf("beats_aligned %d\n", aligned);
    std::printf("beat_offset_mean_ms %.1f\n", aligned ? 1000.0 * sum_abs / aligned : 0.0);
    std::printf("beat_offset_max_ms %.1f\n", 1000.0 * worst);
  }
  return 0;
}
