// The instruments of the soundtrack. Each call renders one note or event straight into
// the mix bus, starting at a time in seconds; notes are MIDI note numbers.
#pragma once
#include <cstdint>

#include "mix_bus.h"

namespace instruments {

// Soft, deep drum: a sine that falls from 110 Hz to 44 Hz with a short click on top, so
// its onset is sharp and sits exactly on `start`.
void kick(MixBus& mix, float start, float gain);

// Round bass: sine plus a filtered saw, a few milliseconds of attack, decaying over `length`.
void bass(MixBus& mix, float start, float length, float note, float gain, float brightness);

// Warm pad: each note is three detuned band-limited saws spread across the stereo field,
// through a low-pass whose cutoff moves from `cutoff_from` to `cutoff_to` over the chord.
struct PadChord {
  const float* notes;
  int count;
  float start, length;
  float attack, release;
  float gain;
  float cutoff_from, cutoff_to;
  float send;
  uint32_t seed;
};
void pad(MixBus& mix, const PadChord& chord);

// Glassy bell / pluck: a few inharmonic sine partials with their own decays.
void bell(MixBus& mix, float start, float note, float gain, float pan, float decay, float send);

// Short noise tick, high-passed: the ticking of the later sections.
void hat(MixBus& mix, float start, float gain, float pan, uint32_t seed);

// Cymbal-like wash of band-passed noise with metallic partials: the accents.
void crash(MixBus& mix, float start, float gain, float decay, uint32_t seed);

// Noise rising in pitch and level over `length`, ending at start + length.
void riser(MixBus& mix, float start, float length, float gain, float from_hz, float to_hz,
           uint32_t seed);

// Low sine boom with a slow decay: the weight under the big moments.
void boom(MixBus& mix, float start, float gain, float note, float decay);

// A chord of soft triangle-like voices whose level follows amplitude(t) sample by sample:
// the tremor bursts and the blow-up drive it directly from the script's curves.
void shimmer(MixBus& mix, float start, float length, const float* notes, int count, float gain,
             float (*amplitude)(float), float send);

}  // namespace instruments
