/*
 * Renders each sound of the soundtrack in a per-sample loop that adds into the caller's MixBus. A
 * start time becomes a first frame through frame_at, a duration becomes a frame count through
 * frames_for, and each finished frame goes to MixBus::add with its reverb share. Oscillator,
 * filter and noise state lives in locals, so calls share nothing but the sums in the bus.
 * MixBus::add drops frames outside the bus, so a sound may begin before zero or run past the end.
 */
#include "instruments.h"

#include <cmath>

#include "synth.h"

using synth::RATE;

int frame_at(float seconds) {
  return static_cast<int>(std::lround(seconds * static_cast<float>(RATE)));
}

namespace instruments {

namespace {
constexpr float SAMPLE_TIME = 1.0f / static_cast<float>(RATE);

// Truncates and adds one, so a non-negative duration gives at least one frame; bell relies on that
// when it divides by its attack length.
int frames_for(float seconds) { return static_cast<int>(seconds * static_cast<float>(RATE)) + 1; }
}  // namespace

void kick(MixBus& mix, float start, float gain) {
  const int first = frame_at(start);
  const int count = frames_for(0.7f);
  // Seeding from the start frame gives kicks at different times different clicks, yet the same
  // click on every run.
  synth::Noise noise(0x6b1c4u ^ static_cast<uint32_t>(first));
  synth::OnePole click_filter;
  click_filter.set(1200.0f);
  float phase = 0.0f;
  for (int j = 0; j < count; ++j) {
    float t = static_cast<float>(j) * SAMPLE_TIME;
    // The pitch starts at 44 + 66 = 110 Hz and after 35 ms has dropped to about 68 Hz.
    float hz = 44.0f + 66.0f * std::exp(-t / 0.035f);
    float body = std::sin(synth::TWO_PI * phase);
    // Because the pitch changes, phase is accumulated in cycles; computing it as hz * t would bend
    // the sweep. Wrapping at 1 keeps the float precise.
    phase += hz * SAMPLE_TIME;
    if (phase >= 1.0f) phase -= 1.0f;
    float attack = t < 0.002f ? t / 0.002f : 1.0f;
    float level = attack * std::exp(-t / 0.24f);
    float click = click_filter.process(noise.next()) * std::exp(-t / 0.004f) * 0.35f;
    // At 0.7 s the body is still at about 5 % of its level, so the last 2000 frames ramp down to
    // avoid a click.
    float fade = j > count - 2000 ? static_cast<float>(count - j) / 2000.0f : 1.0f;
    float v = gain * fade * (body * level + click);
    mix.add(first + j, v, v, 0.04f);
  }
}

void bass(MixBus& mix, float start, float length, float note, float gain, float brightness) {
  const int first = frame_at(start);
  const float release = 0.08f;
  const int count = frames_for(length + release);
  const float hz = synth::midi_hz(note);
  synth::Sine sine;
  synth::Saw saw;
  synth::OnePole tone;
  // The cutoff follows the note: brightness 0 puts it at 1.5 times the fundamental, brightness 1
  // at 6.5 times.
  tone.set(hz * (1.5f + 5.0f * brightness));
  for (int j = 0; j < count; ++j) {
    float t = static_cast<float>(j) * SAMPLE_TIME;
    float level = synth::envelope_adr(t, 0.006f, length * 0.45f, 0.15f, length, release);
    float v = sine.next(hz * SAMPLE_TIME) + 0.35f * tone.process(saw.next(hz * SAMPLE_TIME));
    v *= gain * level;
    mix.add(first + j, v, v, 0.08f);
  }
}

// Needs at least one note, because the gain is divided by the root of the voice count. Notes after
// the eighth are ignored, which keeps the voice arrays within bounds.
void pad(MixBus& mix, const PadChord& chord) {
  const int first = frame_at(chord.start);
  const int count = frames_for(chord.length + chord.release);
  constexpr int MAX_VOICES = 8 * 3;
  synth::Saw saws[MAX_VOICES];
  float increments[MAX_VOICES], pan_left[MAX_VOICES], pan_right[MAX_VOICES];
  synth::Noise random(chord.seed);
  int voices = 0;
  static const float DETUNE[3] = {-0.11f, 0.0f, 0.09f};  // semitones
  for (int n = 0; n < chord.count && n < 8; ++n) {
    for (int d = 0; d < 3; ++d) {
      float hz = synth::midi_hz(chord.notes[n] + DETUNE[d]);
      increments[voices] = hz * SAMPLE_TIME;
      // Scattered start phases keep the detuned saws from beginning in step. Phase and position
      // draw from the same generator, so swapping these draws changes the sound for a given seed.
      saws[voices].phase = 0.5f + 0.5f * random.next();
      float position = (d - 1) * 0.7f + 0.15f * random.next();
      synth::pan_gains(position, &pan_left[voices], &pan_right[voices]);
      ++voices;
    }
  }
  // Voices with unrelated phases add in power, so dividing by the root keeps chords of different
  // sizes about equally loud: 4 notes make 12 voices and a divisor of about 3.46.
  const float voice_gain = chord.gain / std::sqrt(static_cast<float>(voices));
  synth::Svf filter_left, filter_right;
  for (int j = 0; j < count; ++j) {
    float t = static_cast<float>(j) * SAMPLE_TIME;
    // Updating every 32 frames saves a pow per sample; frame 0 is included, so the filters are set
    // before their first use.
    if ((j & 31) == 0) {
      float x = t / (chord.length + chord.release);
      // The sweep is even in octaves: from 400 to 1600 Hz it passes 800 Hz halfway. Both cutoffs
      // must be above zero.
      float cutoff = chord.cutoff_from * std::pow(chord.cutoff_to / chord.cutoff_from, x);
      filter_left.set(cutoff, 0.8f);
      filter_right.set(cutoff, 0.8f);
    }
    float level;
    // The release starts from full level, so an attack longer than the chord's length would make
    // the level jump there.
    if (t < chord.attack)
      level = synth::smooth_ramp(t / chord.attack);
    else if (t < chord.length)
      level = 1.0f;
    else
      level = 1.0f - synth::smooth_ramp((t - chord.length) / chord.release);
    float l = 0.0f, r = 0.0f;
    for (int v = 0; v < voices; ++v) {
      float s = saws[v].next(increments[v]);
      l += s * pan_left[v];
      r += s * pan_right[v];
    }
    l = filter_left.process(l) * voice_gain * level;
    r = filter_right.process(r) * voice_gain * level;
    mix.add(first + j, l, r, chord.send);
  }
}

void bell(MixBus& mix, float start, float note, float gain, float pan, float decay, float send) {
  static const float RATIO[5] = {1.0f, 2.0f, 3.01f, 4.2f, 5.43f};
  static const float LEVEL[5] = {1.0f, 0.45f, 0.22f, 0.12f, 0.06f};
  static const float DECAY[5] = {1.0f, 0.6f, 0.4f, 0.25f, 0.15f};
  const int first = frame_at(start);
  // After 4.6 time constants the longest partial has fallen to about 1 %.
  const int count = frames_for(decay * 4.6f);
  const float hz = synth::midi_hz(note);
  float left, right;
  synth::pan_gains(pan, &left, &right);
  // Bells are the most numerous notes: rotating phasors and per-sample decay factors
  // keep them cheap (no sine or exponential per sample).
  synth::Rotor partials[5];
  float level[5], fall[5];
  int used = 0;
  // Stops at the first partial at or above 16 kHz to stay clear of aliasing; this relies on RATIO
  // ascending. A 4000 Hz note keeps three partials, since the fourth would be at 16800 Hz.
  while (used < 5 && hz * RATIO[used] < 16000.0f) {
    partials[used].start(hz * RATIO[used]);
    level[used] = LEVEL[used];
    // Multiplying by this factor once per frame brings the partial to 1/e after decay * DECAY
    // seconds.
    fall[used] = std::exp(-SAMPLE_TIME / (decay * DECAY[used]));
    ++used;
  }
  const int attack = frames_for(0.003f);
  for (int j = 0; j < count; ++j) {
    float v = 0.0f;
    for (int p = 0; p < used; ++p) {
      v += partials[p].next() * level[p];
      level[p] *= fall[p];
    }
    float shape = j < attack ? static_cast<float>(j) / static_cast<float>(attack) : 1.0f;
    if (j > count - 1000) shape *= static_cast<float>(count - j) / 1000.0f;
    v *= gain * shape;
    mix.add(first + j, v * left, v * right, send);
  }
}

void hat(MixBus& mix, float start, float gain, float pan, uint32_t seed) {
  const int first = frame_at(start);
  const int count = frames_for(0.12f);
  synth::Noise noise(seed);
  synth::Svf filter;
  filter.set(7500.0f, 0.9f);
  float left, right;
  synth::pan_gains(pan, &left, &right);
  for (int j = 0; j < count; ++j) {
    float t = static_cast<float>(j) * SAMPLE_TIME;
    float high;
    filter.process(noise.next(), nullptr, &high);
    float attack = t < 0.001f ? t / 0.001f : 1.0f;
    // The 0.12 s length is over five time constants, leaving less than 1 % at the end, so no
    // closing fade is needed.
    float v = high * gain * attack * std::exp(-t / 0.022f);
    mix.add(first + j, v * left, v * right, 0.15f);
  }
}

void crash(MixBus& mix, float start, float gain, float decay, uint32_t seed) {
  static const float METAL[4] = {540.0f, 793.0f, 1097.0f, 1463.0f};
  const int first = frame_at(start);
  const int count = frames_for(decay * 6.0f);
  // A different seed per side keeps the two noise streams unrelated, which makes the wash wide.
  synth::Noise noise_left(seed), noise_right(seed * 2654435761u + 1u);
  synth::Svf filter_left, filter_right;
  filter_left.set(2800.0f, 0.7f);
  filter_right.set(2800.0f, 0.7f);
  synth::Sine metal[4];
  for (int j = 0; j < count; ++j) {
    float t = static_cast<float>(j) * SAMPLE_TIME;
    float attack = t < 0.004f ? t / 0.004f : 1.0f;
    float level = attack * std::exp(-t / decay);
    float hl, hr;
    filter_left.process(noise_left.next(), nullptr, &hl);
    filter_right.process(noise_right.next(), nullptr, &hr);
    float ring = 0.0f;
    for (int m = 0; m < 4; ++m) ring += metal[m].next(METAL[m] * SAMPLE_TIME);
    // The level below also multiplies the ring, so it dies three times as fast as the noise.
    ring *= 0.05f * std::exp(-t / (decay * 0.5f));
    float fade = j > count - 2000 ? static_cast<float>(count - j) / 2000.0f : 1.0f;
    float g = gain * level * fade;
    mix.add(first + j, (hl + ring) * g, (hr + ring) * g, 0.45f);
  }
}

void riser(MixBus& mix, float start, float length, float gain, float from_hz, float to_hz,
           uint32_t seed) {
  const int first = frame_at(start);
  const int count = frames_for(length);
  synth::Noise noise_left(seed), noise_right(seed ^ 0x5bd1e995u);
  synth::Svf filter_left, filter_right;
  for (int j = 0; j < count; ++j) {
    // Runs from 0 to just under 1 and drives both the cutoff sweep and the level.
    float x = static_cast<float>(j) / static_cast<float>(count);
    if ((j & 31) == 0) {
      float cutoff = from_hz * std::pow(to_hz / from_hz, x);
      filter_left.set(cutoff, 2.5f);
      filter_right.set(cutoff, 2.5f);
    }
    float bl, br;
    filter_left.process(noise_left.next(), &bl);
    filter_right.process(noise_right.next(), &br);
    // The level peaks at the very end, so a 400-frame ramp closes it without a click.
    float tail = j > count - 400 ? static_cast<float>(count - j) / 400.0f : 1.0f;
    float level = gain * x * x * tail;
    mix.add(first + j, bl * level, br * level, 0.5f);
  }
}

void boom(MixBus& mix, float start, float gain, float note, float decay) {
  const int first = frame_at(start);
  const int count = frames_for(decay * 6.0f);
  const float hz = synth::midi_hz(note);
  float phase = 0.0f;
  for (int j = 0; j < count; ++j) {
    float t = static_cast<float>(j) * SAMPLE_TIME;
    // Starts at 1.6 times the note and settles onto it: a 50 Hz note begins at 80 Hz.
    float f = hz * (1.0f + 0.6f * std::exp(-t / 0.06f));
    float v = std::sin(synth::TWO_PI * phase);
    phase += f * SAMPLE_TIME;
    if (phase >= 1.0f) phase -= 1.0f;
    float attack = t < 0.01f ? t / 0.01f : 1.0f;
    float fade = j > count - 2000 ? static_cast<float>(count - j) / 2000.0f : 1.0f;
    v *= gain * attack * fade * std::exp(-t / decay);
    mix.add(first + j, v, v, 0.2f);
  }
}

void shimmer(MixBus& mix, float start, float length, const float* notes, int count, float gain,
             float (*amplitude)(float), float send) {
  constexpr int MAX_NOTES = 8;
  // Clamping before note_gain is computed keeps the divisor equal to the voices actually played;
  // count must be at least 1.
  if (count > MAX_NOTES) count = MAX_NOTES;
  const int first = frame_at(start);
  const int frames = frames_for(length);
  // Three harmonics per note and channel, the right channel slightly sharp for width.
  synth::Rotor left_osc[MAX_NOTES][3], right_osc[MAX_NOTES][3];
  for (int n = 0; n < count; ++n) {
    float hz = synth::midi_hz(notes[n]);
    for (int h = 0; h < 3; ++h) {
      left_osc[n][h].start(hz * static_cast<float>(h + 1));
      // A factor of 1.0035 is about 6 cents.
      right_osc[n][h].start(hz * 1.0035f * static_cast<float>(h + 1));
    }
  }
  const float note_gain = gain / static_cast<float>(count);
  for (int j = 0; j < frames; ++j) {
    // This is time on the soundtrack's clock, not time since the start of the sound, so the curve
    // stays aligned with the show. There is no other fade: amplitude itself must be near zero at
    // both ends to avoid clicks.
    float t = start + static_cast<float>(j) * SAMPLE_TIME;
    float a = amplitude(t);
    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < count; ++n) {
      l += left_osc[n][0].next() + 0.3f * left_osc[n][1].next() + 0.12f * left_osc[n][2].next();
      r += right_osc[n][0].next() + 0.3f * right_osc[n][1].next() + 0.12f * right_osc[n][2].next();
    }
    mix.add(first + j, l * a * note_gain, r * a * note_gain, send);
  }
}

}  // namespace instruments
