#include "soundtrack_score.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "instruments.h"
#include "show_cues.h"

namespace {

// Chords in D minor (MIDI notes, low to high) with the bass root.
struct Chord {
  float notes[6];
  int count;
  float root;
};

enum ChordName { Dm9, Bbmaj7, Fmaj9, C69, Gm9, Ebmaj7, A7sus, A7, Dmaj9 };

const Chord CHORDS[] = {
    {{50, 53, 60, 64, 69}, 5, 38},      // Dm9
    {{46, 53, 57, 62, 65}, 5, 34},      // Bbmaj7
    {{53, 57, 60, 64, 67}, 5, 41},      // Fmaj9
    {{48, 55, 62, 64, 69}, 5, 36},      // C6/9
    {{43, 58, 62, 65, 69}, 5, 43},      // Gm9
    {{51, 55, 58, 62, 67}, 5, 39},      // Ebmaj7
    {{45, 52, 55, 62, 64}, 5, 33},      // A7sus4
    {{45, 49, 55, 61, 64}, 5, 33},      // A7
    {{50, 57, 61, 64, 66, 69}, 6, 38},  // Dmaj9: the bright end
};

// One stretch of harmony with the pad's colour for it.
struct Span {
  float start, end;
  ChordName chord;
  float cutoff_from, cutoff_to;
  float gain;
};

float beat(int n) { return cues::beat_time(n); }
float beat_length() { return 1.0f / cues::BEAT_RATE; }

constexpr int MAX_SPANS = 48;
Span spans[MAX_SPANS];
int span_count = 0;

void add_span(float start, float end, ChordName chord, float cutoff_from, float cutoff_to,
              float gain) {
  if (span_count < MAX_SPANS)
    spans[span_count++] = Span{start, end, chord, cutoff_from, cutoff_to, gain};
}

// The harmonic plan: four-beat chords while the swell beats, each section starting on its
// own change of surface or pattern, longer chords once the pulse has stopped.
void plan_harmony() {
  span_count = 0;
  const float bar = 4.0f * beat_length();
  // Opening: D minor from the first moment, through the first bar of the pulse.
  add_span(0.0f, beat(4), Dm9, 350.0f, 1100.0f, 0.20f);
  static const ChordName FIRST[] = {Bbmaj7, Fmaj9, C69, Dm9};
  int k = 0;
  for (int b = 4; beat(b) < cues::BLOBS_START; b += 4, ++k) {
    float end = beat(b + 4) < cues::BLOBS_START ? beat(b + 4) : cues::BLOBS_START;
    add_span(beat(b), end, FIRST[k % 4], 700.0f, 1500.0f, 0.19f);
  }
  // Blobs: darker colours.
  static const ChordName SECOND[] = {Gm9, Ebmaj7, Bbmaj7, A7sus};
  for (int i = 0; i < 4; ++i) {
    float start = cues::BLOBS_START + i * bar;
    float end = i == 3 ? cues::ORBIT : start + bar;
    add_span(start, end, SECOND[i], 600.0f, 1800.0f, 0.19f);
  }
  // Orbit: open and bright.
  static const ChordName THIRD[] = {Fmaj9, C69, Dm9, Bbmaj7, Fmaj9, C69};
  for (int i = 0; i < 6; ++i) {
    float start = cues::ORBIT + i * bar;
    float end = i == 5 ? cues::BLOBS_AGAIN : start + bar;
    add_span(start, end, THIRD[i], 1200.0f, 2600.0f, 0.17f);
  }
  // Blobs again, the first picture, the end of the pulse.
  add_span(cues::BLOBS_AGAIN, cues::BUNNY, Gm9, 900.0f, 2000.0f, 0.19f);
  add_span(cues::BUNNY, 116.53f, Bbmaj7, 1500.0f, 2500.0f, 0.19f);
  add_span(116.53f, beat(81), A7sus, 1200.0f, 1600.0f, 0.19f);
  add_span(beat(81), 127.5f, Dm9, 1400.0f, 600.0f, 0.20f);
  // Floating between the pulse and the approach.
  add_span(127.5f, 135.0f, Bbmaj7, 500.0f, 1100.0f, 0.21f);
  add_span(135.0f, 142.5f, Fmaj9, 600.0f, 1200.0f, 0.21f);
  add_span(142.5f, cues::CLOSE_IN, Gm9, 600.0f, 1000.0f, 0.21f);
  // The camera closes in: the filter opens chord by chord.
  add_span(cues::CLOSE_IN, 160.0f, Dm9, 700.0f, 1300.0f, 0.20f);
  add_span(160.0f, 170.0f, Bbmaj7, 1300.0f, 2000.0f, 0.20f);
  add_span(170.0f, 180.0f, Gm9, 2000.0f, 3000.0f, 0.20f);
  add_span(180.0f, 185.0f, A7sus, 3000.0f, 4000.0f, 0.21f);
  add_span(185.0f, cues::FINAL_ORBIT, A7, 4000.0f, 5500.0f, 0.22f);
  // The blow-up resolves to D major and fades with the picture.
  add_span(cues::BLOW_UP, cues::SHOW_END - 1.5f, Dmaj9, 7000.0f, 900.0f, 0.26f);
}

const Chord& chord_at(float t) {
  const Chord* found = &CHORDS[Dm9];
  for (int i = 0; i < span_count; ++i)
    if (t >= spans[i].start - 0.01f) found = &CHORDS[spans[i].chord];
  return *found;
}

void play_pads(MixBus& mix) {
  for (int i = 0; i < span_count; ++i) {
    const Span& s = spans[i];
    const Chord& c = CHORDS[s.chord];
    float length = s.end - s.start;
    instruments::PadChord pad{};
    pad.notes = c.notes;
    pad.count = c.count;
    pad.start = s.start;
    pad.length = length;
    pad.attack = i == 0 ? 2.5f : (length < 3.0f ? length * 0.4f : 1.0f);
    pad.release = s.chord == Dmaj9 ? 3.0f : 1.4f;
    pad.gain = s.gain;
    pad.cutoff_from = 1.25f * s.cutoff_from;
    pad.cutoff_to = 1.25f * s.cutoff_to;
    pad.send = 0.35f;
    pad.seed = 0x1234567u + 977u * static_cast<uint32_t>(i);
    instruments::pad(mix, pad);
  }
}

// Section of the pulse a time belongs to, for the per-section choices below.
enum Section { Opening, Blobs, Orbit, BlobsAgain };
Section section_at(float t) {
  if (t < cues::BLOBS_START) return Opening;
  if (t < cues::ORBIT) return Blobs;
  if (t < cues::BLOBS_AGAIN) return Orbit;
  return BlobsAgain;
}

// The pulse: a drum and a bass note on every beat of the swell, 6.5 s to 120 s.
void play_pulse(MixBus& mix) {
  const int beats = cues::beat_count();
  for (int n = 0; n < beats; ++n) {
    float t = beat(n);
    Section section = section_at(t);
    static const float KICK_GAIN[] = {0.85f, 0.95f, 0.8f, 1.0f};
    static const float BRIGHT[] = {0.2f, 0.45f, 0.3f, 0.5f};
    // The first bar comes in gently.
    float entry = n < 4 ? 0.55f + 0.15f * static_cast<float>(n) : 1.0f;
    instruments::kick(mix, t, KICK_GAIN[section] * entry);
    const Chord& c = chord_at(t);
    float note = c.root;
    if (n % 4 == 3) note += 7.0f;                       // the fifth leads into the next bar
    if (section == Orbit && n % 2 == 1) note += 12.0f;  // lighter, bouncing
    instruments::bass(mix, t, 0.85f * beat_length(), note, 0.3f * entry, BRIGHT[section]);
  }
}

// Bells on the beat's subdivisions; their level follows the swarm's pulse line, so they
// swell and ebb with it.
void play_arpeggios(MixBus& mix, float from, float to, int subdivisions, float gain, float decay,
                    int octave, bool follow_pulse) {
  const float step = beat_length() / static_cast<float>(subdivisions);
  static const int PATTERN[] = {0, 1, 2, 3, 4, 3, 2, 1};
  int first_beat = static_cast<int>(std::ceil((from - cues::PULSE_START) * cues::BEAT_RATE));
  int index = 0;
  for (int b = first_beat;; ++b) {
    for (int s = 0; s < subdivisions; ++s, ++index) {
      float t = beat(b) + static_cast<float>(s) * step;
      if (t >= to) return;
      if (t < from) continue;
      const Chord& c = chord_at(t);
      int tone = PATTERN[index % 8] % c.count;
      float note = c.notes[tone] + 12.0f * static_cast<float>(octave);
      while (note < 62.0f) note += 12.0f;
      float level = 1.3f * gain;
      if (follow_pulse) level *= 0.3f + 0.7f * std::fabs(cues::pulse(t)) / 4.0f;
      if (s == 0) level *= 1.15f;
      float pan = (index % 2 == 0) ? -0.45f : 0.45f;
      instruments::bell(mix, t, note, level, pan, decay, 0.4f);
    }
  }
}

void play_hats(MixBus& mix, float from, float to, int subdivisions, float gain) {
  const float step = beat_length() / static_cast<float>(subdivisions);
  int first_beat = static_cast<int>(std::ceil((from - cues::PULSE_START) * cues::BEAT_RATE));
  for (int b = first_beat;; ++b) {
    for (int s = 1; s < subdivisions; ++s) {  // never on the beat itself
      float t = beat(b) + static_cast<float>(s) * step;
      if (t >= to) return;
      if (t < from) continue;
      float accent = (2 * s == subdivisions) ? 1.0f : 0.55f;
      float pan = 0.3f * static_cast<float>(s % 3 - 1);
      instruments::hat(mix, t, gain * accent, pan,
                       0xa5a5u + 131u * static_cast<uint32_t>(b * 8 + s));
    }
  }
}

// Tremor bursts: the script's envelope sets the level, its oscillation the flutter.
float tremor_amplitude(float t) {
  float env = cues::tremor_envelope(t);
  float shaped = 1.6f * env / (env + 0.75f);
  float flutter = env > 0.0f ? std::fabs(cues::tremor(t)) / env : 0.0f;
  return shaped * (0.35f + 0.65f * flutter);
}

void play_tremors(MixBus& mix) {
  static const float LENGTH[cues::TREMOR_COUNT] = {6.0f, 3.5f, 4.2f, 4.2f, 1.4f};
  for (int i = 0; i < cues::TREMOR_COUNT; ++i) {
    float start = cues::TREMOR_START[i];
    const Chord& c = chord_at(start + 0.5f);
    float notes[6];
    for (int n = 0; n < c.count; ++n) notes[n] = c.notes[n] + 12.0f;
    instruments::shimmer(mix, start, LENGTH[i], notes, c.count, 0.22f, tremor_amplitude, 0.6f);
    // The first burst swells in gently, so its cymbal is soft; the others strike.
    static const float CRASH[cues::TREMOR_COUNT] = {0.06f, 0.10f, 0.10f, 0.10f, 0.13f};
    instruments::crash(mix, start, CRASH[i], i == 0 ? 1.6f : 0.9f,
                       0xc0ffeeu + static_cast<uint32_t>(i));
  }
  // The strongest burst also shakes the floor; it falls between two beats.
  instruments::boom(mix, cues::TREMOR_START[4], 0.35f, 31.0f, 0.7f);
}

// Section changes: a wash of cymbal and a short lift into them.
void play_section_changes(MixBus& mix) {
  const float changes[] = {cues::BLOBS_START, cues::ORBIT, cues::BLOBS_AGAIN};
  for (int i = 0; i < 3; ++i) {
    instruments::riser(mix, changes[i] - 2.0f, 2.0f, 0.05f, 400.0f, 6000.0f, 0xbeefu + i);
    instruments::crash(mix, changes[i], 0.09f, 1.3f, 0xfaceu + static_cast<uint32_t>(i));
  }
}

// The opening: a few slow bells over the pad and a lift into the first beat.
void play_opening(MixBus& mix) {
  static const float NOTES[] = {74, 81, 76, 77, 72, 69};
  for (int i = 0; i < 6; ++i)
    instruments::bell(mix, 0.25f + 1.0f * static_cast<float>(i), NOTES[i], 0.07f,
                      i % 2 ? 0.5f : -0.5f, 1.4f, 0.6f);
  instruments::riser(mix, 3.5f, cues::PULSE_START - 3.5f, 0.04f, 300.0f, 3000.0f, 0x0be1u);
}

// The first picture: a little music-box tune while the bunny swings by.
void play_bunny_tune(MixBus& mix) {
  static const float TUNE[] = {81, 86, 88, 89, 88, 86, 81, 84, 86, 89, 93};
  static const float WHEN[] = {0.0f,  0.25f, 0.5f, 0.75f, 1.25f, 1.5f,
                               1.75f, 2.25f, 2.5f, 2.75f, 3.0f};
  for (int i = 0; i < 11; ++i)
    instruments::bell(mix, cues::BUNNY + WHEN[i] * beat_length() * 0.8f, TUNE[i], 0.075f,
                      -0.3f + 0.06f * static_cast<float>(i), 0.9f, 0.5f);
}

// Between the pulse and the approach: sparse bells, one per beat, from the chord.
void play_interlude(MixBus& mix) {
  static const int ORDER[] = {4, 2, 3, 1, 4, 3, 2, 0};
  int index = 0;
  for (float t = 121.0f; t < cues::CLOSE_IN; t += beat_length(), ++index) {
    const Chord& c = chord_at(t);
    float note = c.notes[ORDER[index % 8] % c.count] + 12.0f;
    if (index % 8 == 7) continue;  // a breath every eighth beat
    instruments::bell(mix, t, note, 0.08f, index % 2 ? 0.35f : -0.35f, 1.6f, 0.6f);
  }
  for (float t = 121.0f; t < cues::CLOSE_IN; t += 4.0f * beat_length())
    instruments::bass(mix, t, 4.0f * beat_length(), chord_at(t).root, 0.18f, 0.0f);
}

// How far the build has come: follows the camera's approach, then keeps climbing.
float build_level(float t) {
  float closeness = (20.0f - cues::camera_distance(t)) / 17.0f;
  float x = (t - cues::CLOSE_IN) / (cues::FINAL_ORBIT - cues::CLOSE_IN);
  return 0.35f * closeness + 0.65f * x * x;
}

void play_build(MixBus& mix) {
  // Drum pulse on the old beat grid, doubling as the camera nears.
  int n = static_cast<int>(std::ceil((cues::CLOSE_IN - cues::PULSE_START) * cues::BEAT_RATE));
  for (; beat(n) < cues::FINAL_ORBIT; ++n) {
    float t = beat(n);
    int division = t < 170.0f ? 1 : (t < 182.0f ? 2 : 4);
    for (int d = 0; d < division; ++d) {
      float td = t + static_cast<float>(d) * beat_length() / static_cast<float>(division);
      if (td >= cues::FINAL_ORBIT) break;
      float level = build_level(td);
      instruments::kick(mix, td, (d == 0 ? 0.9f : 0.55f) * (0.25f + 0.75f * level));
      if (d == 0)
        instruments::bass(mix, td, 0.85f * beat_length(), chord_at(td).root,
                          0.3f * (0.3f + 0.7f * level), 0.3f + 0.5f * level);
    }
  }
  // Bells rising in density and brightness.
  play_arpeggios(mix, 152.0f, 170.0f, 2, 0.06f, 0.8f, 1, false);
  play_arpeggios(mix, 170.0f, 182.0f, 4, 0.07f, 0.6f, 1, false);
  play_arpeggios(mix, 182.0f, cues::FINAL_ORBIT, 6, 0.08f, 0.45f, 2, false);
  play_hats(mix, 165.0f, 180.0f, 2, 0.05f);
  play_hats(mix, 180.0f, cues::FINAL_ORBIT, 4, 0.07f);
  instruments::riser(mix, 182.0f, cues::FINAL_ORBIT - 182.0f, 0.10f, 200.0f, 9000.0f, 0x51u);
  instruments::crash(mix, cues::FINAL_ORBIT, 0.12f, 1.0f, 0x190u);
  // The breath before the blow-up: a short lift into it.
  instruments::riser(mix, cues::FINAL_ORBIT, cues::BLOW_UP - cues::FINAL_ORBIT, 0.12f, 500.0f,
                     8000.0f, 0x191u);
}

// The blow-up strikes at full strength and then thins out with the swarm as it flies
// apart: the script's blow-up ramp (0 at 191 s, 7 at 198 s) sets how far it has gone.
float blow_up_amplitude(float t) {
  if (!(t > cues::BLOW_UP)) return 0.0f;
  const float gone = std::min(1.0f, cues::swell(t) / 7.0f);
  const float entry = std::min(1.0f, (t - cues::BLOW_UP) / 0.02f);
  const float remaining = 1.0f - gone;
  return entry * remaining * remaining;
}

void play_blow_up(MixBus& mix) {
  // The title and the credits swing in just before the blow-up: a chime for them.
  instruments::bell(mix, cues::TITLE, 86.0f, 0.1f, 0.3f, 2.0f, 0.6f);
  instruments::boom(mix, cues::BLOW_UP, 0.7f, 26.0f, 1.6f);
  instruments::kick(mix, cues::BLOW_UP, 1.0f);
  instruments::crash(mix, cues::BLOW_UP, 0.26f, 1.5f, 0x191bu);
  // The chord of the blow-up, high voices and a low foundation, both fading as the swarm
  // disperses, with a breath of noise that falls away under them.
  const Chord& c = CHORDS[Dmaj9];
  float notes[6];
  for (int i = 0; i < c.count; ++i) notes[i] = c.notes[i] + 12.0f;
  const float length = cues::SHOW_END - cues::BLOW_UP;
  instruments::shimmer(mix, cues::BLOW_UP, length, notes, c.count, 0.8f, blow_up_amplitude, 0.6f);
  static const float LOW[] = {26.0f, 38.0f, 45.0f};
  instruments::shimmer(mix, cues::BLOW_UP, length, LOW, 3, 0.6f, blow_up_amplitude, 0.2f);
  // Bells cascading upwards as the swarm flies apart, each softer than the one before;
  // the last one starts well before the end.
  static const float CASCADE[] = {74, 78, 81, 85, 86, 90, 93, 97};
  for (int i = 0; i < 8; ++i) {
    const float start = 192.0f + 0.6f * static_cast<float>(i);
    if (start > cues::LAST_ONSET) break;
    instruments::bell(mix, start, CASCADE[i], 0.08f * (1.0f - 0.1f * static_cast<float>(i)),
                      (i % 2 ? 0.5f : -0.5f), 1.6f, 0.6f);
  }
}

}  // namespace

bool soundtrack_plan() {
  if (!cues::cues_find()) return false;
  plan_harmony();
  return true;
}

void soundtrack_score(MixBus& mix, int part) {
  if (part == 0) {
    play_pads(mix);
    play_pulse(mix);
    play_interlude(mix);
    return;
  }
  play_opening(mix);
  // Bells join when the swarm's pulse line starts moving, and change with the sections.
  play_arpeggios(mix, 19.0f, cues::BLOBS_START, 4, 0.07f, 0.7f, 1, true);
  play_arpeggios(mix, cues::BLOBS_START, cues::ORBIT, 4, 0.075f, 0.5f, 0, true);
  play_arpeggios(mix, cues::ORBIT, cues::BLOBS_AGAIN, 6, 0.06f, 0.9f, 1, true);
  play_arpeggios(mix, cues::BLOBS_AGAIN, cues::BUNNY, 4, 0.07f, 0.5f, 0, true);
  play_arpeggios(mix, 116.6f, cues::PULSE_END, 4, 0.06f, 0.6f, 1, true);
  play_hats(mix, cues::BLOBS_START, cues::ORBIT, 4, 0.045f);
  play_hats(mix, cues::ORBIT, cues::BLOBS_AGAIN, 6, 0.04f);
  play_hats(mix, cues::BLOBS_AGAIN, cues::PULSE_END, 4, 0.05f);
  play_tremors(mix);
  play_section_changes(mix);
  play_bunny_tune(mix);
  play_build(mix);
  play_blow_up(mix);
}
