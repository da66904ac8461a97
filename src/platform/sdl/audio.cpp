// Soundtrack over SDL2_mixer: one music stream decoded and played on the mixer's own
// thread. No result is examined by the show, so every failure here only means silence.
#include "platform/platform.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

constexpr int AUDIO_RATE = 44100;
constexpr int AUDIO_CHANNELS = 2;
// About 23 ms per mixer callback at 44100 Hz: short enough that the sound starts close
// to the clock origin, long enough not to underrun on a busy machine.
constexpr int AUDIO_CHUNK_FRAMES = 1024;
constexpr int STREAM_SLOTS = 4;

struct AudioState {
  bool subsystem_up;                 // SDL audio subsystem initialised by us
  bool device_open;                  // Mix_OpenAudio succeeded
  bool output_started;               // audio_start has run
  uint32_t pending_stream;           // played before output started; begins at audio_start
  Mix_Music* streams[STREAM_SLOTS];  // handle h refers to streams[h - 1]
};

AudioState g_audio{};

Mix_Music* stream_of(uint32_t handle) {
  if (handle == 0 || handle > STREAM_SLOTS) return nullptr;
  return g_audio.streams[handle - 1];
}

void play_from_start(uint32_t handle) {
  Mix_Music* music = stream_of(handle);
  if (!music) return;
  // Playing a stream always restarts it from its first sample.
  Mix_PlayMusic(music, 0);
}

}  // namespace

void audio_init() {
  g_audio = AudioState{};
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  g_audio.subsystem_up = true;
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(AUDIO_RATE, MIX_DEFAULT_FORMAT, AUDIO_CHANNELS, AUDIO_CHUNK_FRAMES) != 0)
    return;
  g_audio.device_open = true;
}

uint32_t audio_stream_create(const char* file_name) {
  if (!g_audio.device_open || !file_name) return 0;
  for (int slot = 0; slot < STREAM_SLOTS; ++slot) {
    if (g_audio.streams[slot]) continue;
    Mix_Music* music = Mix_LoadMUS(file_name);
    if (!music) return 0;  // missing or undecodable file: the show stays silent
    g_audio.streams[slot] = music;
    return static_cast<uint32_t>(slot + 1);
  }
  return 0;
}

void audio_channel_play(uint32_t stream) {
  if (!stream_of(stream)) return;
  // Until output runs, a played stream waits so that its first sample goes out when
  // audio_start is called, right before the show reads its clock origin.
  if (!g_audio.output_started) {
    g_audio.pending_stream = stream;
    return;
  }
  play_from_start(stream);
}

void audio_start() {
  if (!g_audio.device_open || g_audio.output_started) return;
  g_audio.output_started = true;
  if (g_audio.pending_stream != 0) {
    play_from_start(g_audio.pending_stream);
    g_audio.pending_stream = 0;
  }
}

void audio_channel_stop(uint32_t stream) {
  if (!stream_of(stream)) return;
  if (g_audio.pending_stream == stream) g_audio.pending_stream = 0;
  Mix_HaltMusic();
}

void audio_stream_free(uint32_t stream) {
  Mix_Music* music = stream_of(stream);
  if (!music) return;
  if (g_audio.pending_stream == stream) g_audio.pending_stream = 0;
  Mix_FreeMusic(music);  // halts it first if it is the one playing
  g_audio.streams[stream - 1] = nullptr;
}

void audio_free() {
  for (uint32_t handle = 1; handle <= STREAM_SLOTS; ++handle) audio_stream_free(handle);
  if (g_audio.device_open) Mix_CloseAudio();
  if (g_audio.subsystem_up) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  g_audio = AudioState{};
}
