/*
 * Replaces a signal with its reverberation alone, with no dry part mixed in. Each sample feeds
 * eight parallel combs, whose sum passes through four all-passes in series. The delay lines start
 * silent on each call, so a channel must be passed whole, and the tail is cut where the signal
 * ends.
 */
#include "reverb.h"

namespace {

constexpr int COMBS = 8;
constexpr int ALLPASSES = 4;
// Delay lengths in samples at 44.1 kHz: mutually prime-ish so the echoes do not line up.
const int COMB_LENGTH[COMBS] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
const int ALLPASS_LENGTH[ALLPASSES] = {556, 441, 341, 225};
constexpr int STEREO_SPREAD = 23;  // right channel delays are longer by this much

struct Comb {
  std::vector<float> line;
  int index = 0;
  float store = 0.0f;
  float process(float input, float feedback, float damping) {
    // Reading before overwriting makes the delay exactly the line's length.
    float out = line[index];
    // A low-pass inside the loop dulls each repeat further; damping 0 leaves the echoes bright.
    store = out * (1.0f - damping) + store * damping;
    line[index] = input + store * feedback;
    if (++index == static_cast<int>(line.size())) index = 0;
    return out;
  }
};

struct Allpass {
  std::vector<float> line;
  int index = 0;
  float process(float input) {
    float delayed = line[index];
    float out = delayed - input;
    line[index] = input + delayed * 0.5f;
    if (++index == static_cast<int>(line.size())) index = 0;
    return out;
  }
};

void run_channel(std::vector<float>& signal, int spread, float room, float damping) {
  Comb combs[COMBS];
  Allpass allpasses[ALLPASSES];
  for (int c = 0; c < COMBS; ++c) combs[c].line.assign(COMB_LENGTH[c] + spread, 0.0f);
  for (int a = 0; a < ALLPASSES; ++a) allpasses[a].line.assign(ALLPASS_LENGTH[a] + spread, 0.0f);
  for (float& sample : signal) {
    // Makes room for the build-up in the combs: at room 0.9 a constant input grows tenfold in each
    // of eight, and 80 * 0.015 gives 1.2. Room must stay below 1 or the echoes never die away.
    float input = sample * 0.015f;
    float out = 0.0f;
    for (Comb& comb : combs) out += comb.process(input, room, damping);
    for (Allpass& allpass : allpasses) out = allpass.process(out);
    sample = out;
  }
}

}  // namespace

void reverb_channel(std::vector<float>& signal, bool right_channel, float room, float damping) {
  run_channel(signal, right_channel ? STEREO_SPREAD : 0, room, damping);
}
