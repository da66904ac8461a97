// live_sound_measure DECODED.f32 RECORDED.raw START_NS ORIGIN_NS AT...
// Compares what the sink played during a live show with the soundtrack itself.
//   DECODED.f32   the soundtrack, raw 32-bit float stereo at 44100 Hz (ffmpeg -f f32le)
//   RECORDED.raw  the sink's monitor, raw 16-bit mono at 44100 Hz (sink_recorder)
//   START_NS      when the recording's first sample was played (sink_recorder)
//   ORIGIN_NS     when the show read its clock origin (show_reporting_origin)
//   AT...         soundtrack times in seconds at which to measure the offset
// Prints "offset_ms_AT N" for each time: how much later than the show's clock that moment
// of the soundtrack was played (positive: the sound is late), found by cross-correlating
// 2 s of the soundtrack with the recording; "drift_ms" (last offset minus first); and the
// dropouts: runs of digital silence of 1 ms or more in the recording between the sound's
// first and last measured moments. Give times no more than about 10 s apart: each one is
// looked for near the offset found at the time before ("dropouts", "dropout_ms",
// "longest_dropout_ms", and "dropouts_at_ms" listing the first few).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double RATE = 44100.0;
constexpr int DECIMATION = 8;
constexpr double WINDOW_SECONDS = 2.0;
// The first stretch is looked for within 1.5 s of where the clock puts it (the opening has
// no regular beat); each later one within 0.6 s of where the one before was found, less
// than half the drum's period, so that a neighbouring beat cannot pass for it.
constexpr double FIRST_SEARCH_SECONDS = 1.5;
constexpr double NEXT_SEARCH_SECONDS = 0.6;
constexpr size_t DROPOUT_SAMPLES = 44;  // 1 ms of exact zeros
constexpr long MAX_LISTED_DROPOUTS = 8;

bool read_all(const char* path, std::vector<char>& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(file);
  return true;
}

std::vector<float> decimate(const std::vector<float>& x) {
  std::vector<float> out(x.size() / DECIMATION);
  for (size_t i = 0; i < out.size(); ++i) {
    float sum = 0.0f;
    for (int k = 0; k < DECIMATION; ++k) sum += x[i * DECIMATION + k];
    out[i] = sum / DECIMATION;
  }
  return out;
}

// Normalised correlation of a[a0 .. a0 + n) with b[b0 .. b0 + n); -2 when out of range.
double correlation(const std::vector<float>& a, long a0, const std::vector<float>& b, long b0,
                   long n) {
  if (a0 < 0 || b0 < 0 || a0 + n > static_cast<long>(a.size()) ||
      b0 + n > static_cast<long>(b.size()))
    return -2.0;
  double ab = 0.0, aa = 0.0, bb = 0.0;
  for (long i = 0; i < n; ++i) {
    ab += static_cast<double>(a[a0 + i]) * b[b0 + i];
    aa += static_cast<double>(a[a0 + i]) * a[a0 + i];
    bb += static_cast<double>(b[b0 + i]) * b[b0 + i];
  }
  if (aa <= 0.0 || bb <= 0.0) return -2.0;
  return ab / std::sqrt(aa * bb);
}

// Index in the recording where soundtrack sample `at` was found near `expected`, or -1.
long locate(const std::vector<float>& track, const std::vector<float>& recording,
            const std::vector<float>& track_coarse, const std::vector<float>& recording_coarse,
            long at, long expected, double search_seconds, double* score) {
  const long n_coarse = static_cast<long>(WINDOW_SECONDS * RATE) / DECIMATION;
  const long search = static_cast<long>(search_seconds * RATE) / DECIMATION;
  long best = -1;
  double best_score = -2.0;
  for (long d = -search; d <= search; ++d) {
    const long r0 = expected / DECIMATION + d;
    const double c = correlation(track_coarse, at / DECIMATION, recording_coarse, r0, n_coarse);
    if (c > best_score) best_score = c, best = r0 * DECIMATION;
  }
  if (best < 0) return -1;
  const long n = static_cast<long>(WINDOW_SECONDS * RATE);
  long fine = -1;
  best_score = -2.0;
  for (long d = -2 * DECIMATION; d <= 2 * DECIMATION; ++d) {
    const double c = correlation(track, at, recording, best + d, n);
    if (c > best_score) best_score = c, fine = best + d;
  }
  *score = best_score;
  return fine;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: live_sound_measure DECODED.f32 RECORDED.raw START_NS ORIGIN_NS AT...\n");
    return 2;
  }
  std::vector<char> track_bytes, recording_bytes;
  if (!read_all(argv[1], track_bytes) || !read_all(argv[2], recording_bytes)) {
    std::fprintf(stderr, "live_sound_measure: cannot read the input files\n");
    return 1;
  }
  const long long start_ns = std::atoll(argv[3]);
  const long long origin_ns = std::atoll(argv[4]);

  const float* stereo = reinterpret_cast<const float*>(track_bytes.data());
  std::vector<float> track(track_bytes.size() / 8);
  for (size_t i = 0; i < track.size(); ++i) track[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
  const int16_t* pcm = reinterpret_cast<const int16_t*>(recording_bytes.data());
  std::vector<float> recording(recording_bytes.size() / 2);
  for (size_t i = 0; i < recording.size(); ++i) recording[i] = pcm[i] / 32768.0f;
  const std::vector<float> track_coarse = decimate(track), recording_coarse = decimate(recording);

  // Where the recording would hold the soundtrack's first sample with no offset at all.
  const double origin_in_recording = (origin_ns - start_ns) * 1e-9 * RATE;
  std::printf("recorded_seconds %.2f\n", recording.size() / RATE);

  double first_offset = NAN, last_offset = NAN;
  long first_index = -1, last_index = -1;
  for (int i = 5; i < argc; ++i) {
    const double at_seconds = std::atof(argv[i]);
    const long at = static_cast<long>(at_seconds * RATE);
    const bool first = std::isnan(last_offset);
    const long expected = static_cast<long>(origin_in_recording) + at +
                          (first ? 0 : static_cast<long>(last_offset / 1000.0 * RATE));
    double score = 0.0;
    const long index = locate(track, recording, track_coarse, recording_coarse, at, expected,
                              first ? FIRST_SEARCH_SECONDS : NEXT_SEARCH_SECONDS, &score);
    if (index < 0 || score < 0.5) {
      std::printf("offset_ms_%g none\n", at_seconds);
      continue;
    }
    const double offset_ms = (index - at - origin_in_recording) / RATE * 1000.0;
    std::printf("offset_ms_%g %.1f\ncorrelation_%g %.3f\n", at_seconds, offset_ms, at_seconds,
                score);
    if (std::isnan(first_offset)) first_offset = offset_ms, first_index = index;
    last_offset = offset_ms, last_index = index + static_cast<long>(WINDOW_SECONDS * RATE);
  }
  if (!std::isnan(first_offset)) std::printf("drift_ms %.1f\n", last_offset - first_offset);

  // Dropouts between the first and the last measured stretch of sound; the first few are
  // listed as "when:how long" in ms, when counted from the origin on the recorder's stamps
  // (to be matched with what the show's output saw at that time).
  long dropouts = 0;
  size_t silent = 0, longest = 0, total = 0;
  std::string listed;
  const auto dropout_ends = [&](long end) {
    if (silent < DROPOUT_SAMPLES) return;
    ++dropouts, total += silent, longest = std::max(longest, silent);
    if (dropouts > MAX_LISTED_DROPOUTS) return;
    char entry[64];
    std::snprintf(entry, sizeof entry, "%s%.0f:%.0f", listed.empty() ? "" : ",",
                  ((end - static_cast<long>(silent)) - origin_in_recording) / RATE * 1000.0,
                  silent / RATE * 1000.0);
    listed += entry;
  };
  if (first_index >= 0) {
    long i = first_index;
    for (; i < last_index && i < static_cast<long>(recording.size()); ++i) {
      if (pcm[i] == 0) {
        ++silent;
        continue;
      }
      dropout_ends(i);
      silent = 0;
    }
    dropout_ends(i);
  }
  std::printf("dropouts %ld\ndropout_ms %.1f\nlongest_dropout_ms %.1f\n", dropouts,
              total / RATE * 1000.0, longest / RATE * 1000.0);
  if (!listed.empty()) std::printf("dropouts_at_ms %s\n", listed.c_str());
  return 0;
}
