// quenvarra-tune: the show with its soundtrack from any moment, paused, sought and looped
// in step with the music, with the branch colours tuned from the keyboard or MIDI knobs.
// Every frame shown is the capture tool's frame of that moment: frames come from the
// steady 60 Hz clock, and the ones the window had no time to draw are simulated anyway.
#include <GL/gl.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "knobs/knob_bank.h"
#include "knobs/knob_export.h"
#include "platform/platform.h"
#include "render/gl_entry.h"
#include "script/show_clock.h"
#include "shell/show.h"
#include "tune_knob_keys.h"
#include "tune_options.h"
#include "tune_readout.h"
#include "tune_seek.h"

namespace {

constexpr int64_t SEEK_SHORT_FRAMES = 5 * TUNE_FPS;
constexpr int64_t SEEK_LONG_FRAMES = 30 * TUNE_FPS;
constexpr int KNOB_STEPS_SHIFTED = 8;

struct Tune {
  TuneOptions options;
  uint32_t stream;
  bool paused;
  int64_t shown;       // the frame in the window
  uint32_t origin_ms;  // clock reading when the sound started at origin_frame
  int64_t origin_frame;
  bool looping;
  int64_t loop_in, loop_out;  // -1 until set
  bool readout;
  TuneKnobPick pick;
};

Tune g_tune{};

int64_t clamp_frame(int64_t frame) {
  if (frame < 0) return 0;
  return frame > tune_last_frame() ? tune_last_frame() : frame;
}

// Where the picture holds, for the author's notes (and for tests): the capture tool's
// frame number and show time.
void report_held() {
  std::printf("paused at frame %lld (%.2f s, %lld frames simulated to get there)\n",
              static_cast<long long>(g_tune.shown), static_cast<double>(g_tune.shown) / TUNE_FPS,
              static_cast<long long>(tune_seek_last_cost()));
  std::fflush(stdout);
}

void present() {
  if (g_tune.readout) {
    const TuneReadoutState s{g_tune.shown,   g_tune.paused,   g_tune.looping,
                             g_tune.loop_in, g_tune.loop_out, g_tune.pick};
    tune_readout_draw(tune_readout_text(s), g_tune.options.width, g_tune.options.height);
  }
  window_swap(g_window);
}

void show_frame(int64_t frame) {
  tune_seek_before(frame);
  tune_draw(frame);
  g_tune.shown = frame;
  present();
}

// The sound from the frame's first sample, and the clock origin read once it plays.
void sound_from(int64_t frame) {
  audio_channel_play_at(g_tune.stream, static_cast<uint32_t>(frame * SHOW_SAMPLE_RATE / TUNE_FPS));
  audio_start();
  g_tune.origin_ms = clock_ms();
  g_tune.origin_frame = frame;
  // The sound's origin on the clock the sink's recorders use, for checking the sound
  // against the picture.
  std::printf("sound from frame %lld at origin_ns %llu\n", static_cast<long long>(frame),
              static_cast<unsigned long long>(clock_precise_ns()));
  std::fflush(stdout);
}

// A seek: the frame drawn, then the sound restarted from it. How long each took goes to
// the output, as the figure an author waits for.
void jump_to(int64_t frame) {
  const uint32_t began = clock_ms();
  show_frame(clamp_frame(frame));
  const uint32_t drawn = clock_ms();
  if (g_tune.paused) {
    report_held();
    return;
  }
  sound_from(g_tune.shown);
  std::printf("seek to frame %lld: %u ms (simulated %lld frames, picture %u ms)\n",
              static_cast<long long>(g_tune.shown), clock_ms() - began,
              static_cast<long long>(tune_seek_last_cost()), drawn - began);
  std::fflush(stdout);
}

void pause_toggle() {
  g_tune.paused = !g_tune.paused;
  if (g_tune.paused) {
    audio_channel_pause(g_tune.stream);
    report_held();
  } else
    sound_from(g_tune.shown);
  if (g_tune.readout) {
    tune_redraw();
    present();
  }
}

// A knob moved: while paused the held frame is drawn again with the new colours.
void knob_changed() {
  if (!g_tune.paused) return;
  tune_redraw();
  present();
  report_held();
}

void redraw_held() {
  tune_redraw();
  present();
}

void key_pressed(const WindowKeyPress& k) {
  Tune& t = g_tune;
  switch (k.key) {
    case ' ': pause_toggle(); break;
    case WINDOW_KEY_LEFT: jump_to(t.shown - SEEK_SHORT_FRAMES); break;
    case WINDOW_KEY_RIGHT: jump_to(t.shown + SEEK_SHORT_FRAMES); break;
    case WINDOW_KEY_PAGE_UP: jump_to(t.shown - SEEK_LONG_FRAMES); break;
    case WINDOW_KEY_PAGE_DOWN: jump_to(t.shown + SEEK_LONG_FRAMES); break;
    case ',':
      if (t.paused) jump_to(t.shown - 1);
      break;
    case '.':
      if (t.paused) jump_to(t.shown + 1);
      break;
    case WINDOW_KEY_HOME: jump_to(0); break;
    case '[':
      t.loop_in = t.shown;
      if (t.readout) redraw_held();
      break;
    case ']':
      t.loop_out = t.shown;
      if (t.readout) redraw_held();
      break;
    case 'l':
      t.looping = !t.looping;
      // Switched on at or past its out point (the picture moves on between setting the
      // out point and this key), the loop starts over at once rather than never.
      if (t.looping && t.loop_in >= 0 && t.loop_out > t.loop_in && t.shown >= t.loop_out)
        jump_to(t.loop_in);
      else if (t.readout)
        redraw_held();
      break;
    case 'h':
      t.readout = !t.readout;
      redraw_held();
      break;
    case '1':
    case '2':
    case '3':
    case '4':
      t.pick.branch = k.key - '1';
      if (t.readout && t.paused) redraw_held();
      break;
    case 'r':
    case 'g':
    case 'b':
      t.pick.channel = k.key == 'r' ? 0 : k.key == 'g' ? 1 : 2;
      if (t.readout && t.paused) redraw_held();
      break;
    case WINDOW_KEY_UP:
    case WINDOW_KEY_DOWN: {
      const int steps = k.shift ? KNOB_STEPS_SHIFTED : 1;
      tune_knob_step(t.pick, k.key == WINDOW_KEY_UP ? steps : -steps);
      knob_changed();
      break;
    }
    default: break;
  }
}

// While playing: the frame of the sound's moment, or the loop's in point once the out
// point is reached; at the show's end the picture holds, paused.
void play_on() {
  Tune& t = g_tune;
  const uint32_t elapsed = clock_ms() - t.origin_ms;
  int64_t frame = t.origin_frame + static_cast<int64_t>(elapsed) * TUNE_FPS / 1000;
  if (t.looping && t.loop_in >= 0 && t.loop_out > t.loop_in && frame >= t.loop_out &&
      t.shown < t.loop_out + 1) {
    jump_to(t.loop_in);
    return;
  }
  if (frame >= tune_last_frame()) {
    // The show would end here; the tune holds its last frame instead, so that the
    // closing can be tuned (the readout says so).
    t.paused = true;
    audio_channel_pause(t.stream);
    show_frame(tune_last_frame());
    std::printf("the show's end: held on its last frame\n");
    report_held();
    return;
  }
  if (frame != t.shown) show_frame(frame);
}

void run() {
  Tune& t = g_tune;
  t.paused = t.options.paused;
  show_frame(clamp_frame(static_cast<int64_t>(t.options.from_seconds * TUNE_FPS + 0.5)));
  if (t.paused)
    report_held();
  else
    sound_from(t.shown);
  WindowKeyPress keys[64];
  for (;;) {
    int count = 0;
    const bool quit = window_drain_messages_keys(keys, 64, &count);
    for (int i = 0; i < count; ++i) key_pressed(keys[i]);
    if (quit) break;
    if (!t.paused)
      play_on();
    else if (count == 0 && !tune_seek_fill_step())
      clock_sleep_ms(10);
  }
}

void write_knobs_out(const std::string& path) {
  char line[KNOB_EXPORT_SIZE];
  const int length = knobs_export_line(line);
  std::ofstream out(path, std::ios::binary);
  out.write(line, length);
  out << '\n';
  if (!out) std::fprintf(stderr, "quenvarra-tune: cannot write --knobs-out %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!tune_options_parse(std::vector<std::string>(argv + 1, argv + argc), g_tune.options, error)) {
    std::fprintf(stderr, "quenvarra-tune: %s\n", error.c_str());
    return 2;
  }
  if (g_tune.options.help) {
    std::fputs(tune_usage(), stdout);
    return 0;
  }
  Tune& t = g_tune;
  t.loop_in = t.loop_out = -1;
  t.readout = t.options.readout;

  // The knobs as in the show: MIDI ports open first; a loaded tuning counts as touched.
  knobs_open();
  for (const KnobSetting& k : t.options.knobs)
    knobs_on_midi(MIDI_SHORT_DATA, 0xB0u | static_cast<uint32_t>(k.index) << 8 |
                                       static_cast<uint32_t>(k.count) << 16);

  if (!window_init_sized(g_window, t.options.width, t.options.height) ||
      !gl_entry_table_fill(gl, window_gl_proc_address)) {
    window_end(g_window);
    std::fprintf(stderr, "quenvarra-tune: cannot open the show window (is there a display?)\n");
    knobs_close();
    return 1;
  }
  show_init();
  glViewport(0, 0, t.options.width, t.options.height);
  if (!tune_readout_open(error)) {
    std::fprintf(stderr, "quenvarra-tune: %s; no readout\n", error.c_str());
    t.readout = false;
  }
  tune_seek_reset();

  audio_init();
  t.stream = audio_stream_create("Pellimoor.mp3");
  run();
  audio_channel_stop(t.stream);
  audio_stream_free(t.stream);
  audio_free();

  knobs_close();
  if (!t.options.knobs_out.empty()) write_knobs_out(t.options.knobs_out);
  return 0;
}
