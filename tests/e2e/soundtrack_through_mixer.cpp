// Decodes a soundtrack the way the show plays it (SDL2_mixer's music stream at 44100 Hz,
// 16-bit stereo) and writes what the mixer produces from the stream's first sample on, as
// raw 32-bit float stereo, for soundtrack_measure. Runs on SDL's disk audio driver with no
// pacing, so 200 s of sound take a few seconds and no sound device is needed.
//
//   soundtrack_through_mixer SOUNDTRACK.mp3 OUT.f32
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<float> recorded;
std::atomic<bool> recording{false};

// Runs on the audio thread after the music has been mixed into the buffer.
void record(void*, Uint8* stream, int length) {
  if (!recording.load()) return;
  const Sint16* samples = reinterpret_cast<const Sint16*>(stream);
  for (int i = 0; i < length / 2; ++i)
    recorded.push_back(static_cast<float>(samples[i]) / 32768.0f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: soundtrack_through_mixer SOUNDTRACK.mp3 OUT.f32\n");
    return 2;
  }
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    std::fprintf(stderr, "Mix_OpenAudio: %s\n", Mix_GetError());
    return 1;
  }
  Mix_Music* music = Mix_LoadMUS(argv[1]);
  if (!music) {
    std::fprintf(stderr, "Mix_LoadMUS: %s\n", Mix_GetError());
    return 1;
  }
  recorded.reserve(static_cast<size_t>(44100) * 2 * 210);
  Mix_SetPostMix(record, nullptr);
  // Start the music and the recording inside one hold of the audio lock, so the first
  // recorded buffer is the one that begins with the stream's first sample.
  SDL_LockAudio();
  Mix_PlayMusic(music, 0);
  recording = true;
  SDL_UnlockAudio();
  const Uint32 started = SDL_GetTicks();
  while (Mix_PlayingMusic() && SDL_GetTicks() - started < 300000) SDL_Delay(5);
  SDL_LockAudio();
  recording = false;
  SDL_UnlockAudio();
  Mix_FreeMusic(music);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_Quit();

  FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  std::fwrite(recorded.data(), sizeof(float), recorded.size(), out);
  std::fclose(out);
  std::printf("mixer_seconds %.3f\n", static_cast<double>(recorded.size()) / 2.0 / 44100.0);
  return 0;
}
