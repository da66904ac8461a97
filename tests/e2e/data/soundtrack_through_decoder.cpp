// Decodes a soundtrack the way the show plays it (the show's own decoder, 44100 Hz 16-bit
// stereo) and writes every sample it hands to the audio output, from the first on, as raw
// 32-bit float stereo for soundtrack_measure. No sound device is involved.
//
//   soundtrack_through_decoder SOUNDTRACK.mp3 OUT.f32
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/sdl/soundtrack_decoder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: soundtrack_through_decoder SOUNDTRACK.mp3 OUT.f32\n");
    return 2;
  }
  if (!soundtrack_decoder_open(argv[1])) {
    std::fprintf(stderr, "soundtrack_through_decoder: the show's decoder refuses %s\n", argv[1]);
    return 1;
  }
  constexpr size_t CHUNK_FRAMES = 4096;
  std::vector<float> decoded;
  int16_t chunk[2 * CHUNK_FRAMES];
  for (;;) {
    // Waits for a chunk, or for the end of the file (then the rest comes at once).
    soundtrack_decoder_wait(decoded.size() / 2 + CHUNK_FRAMES, 10000);
    const size_t frames = soundtrack_decoder_read(chunk, CHUNK_FRAMES);
    if (frames == 0) break;
    for (size_t i = 0; i < 2 * frames; ++i) decoded.push_back(chunk[i] / 32768.0f);
  }
  soundtrack_decoder_close();

  FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  std::fwrite(decoded.data(), sizeof(float), decoded.size(), out);
  std::fclose(out);
  std::printf("decoded_seconds %.3f\n", static_cast<double>(decoded.size()) / 2.0 / 44100.0);
  return 0;
}
