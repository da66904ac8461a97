// Final stage of the soundtrack: loudness measurement (ITU-R BS.1770 integrated loudness
// with K-weighting and gating), normalisation, a look-ahead peak limiter and the
// conversion to 16-bit samples.
#pragma once
#include <cstdint>
#include <vector>

// Integrated loudness in LUFS of a stereo signal at 44.1 kHz (-70 for silence).
double integrated_loudness(const std::vector<float>& left, const std::vector<float>& right);

// Scales both channels by `gain`.
void apply_gain(std::vector<float>& left, std::vector<float>& right, float gain);

// Keeps every sample's magnitude at or below `ceiling`: the gain falls linearly over the
// look-ahead before a peak and recovers smoothly after it, so no sample is clipped and
// there are no sudden gain steps. Returns the smallest gain applied.
float limit_peaks(std::vector<float>& left, std::vector<float>& right, float ceiling,
                  float lookahead_seconds, float release_seconds);

// Largest magnitude of either channel.
float peak_level(const std::vector<float>& left, const std::vector<float>& right);

// Interleaved 16-bit samples, rounded to nearest.
std::vector<int16_t> to_pcm16(const std::vector<float>& left, const std::vector<float>& right);
