// Playing the soundtrack from any sample: the stream is held (corked and flushed, the
// output thread takes nothing more from the decoder), the decoder is placed at the
// sample, and a fresh output stream is prefilled from there, as at the show's start.
#include "platform/platform.h"
#include "platform/sdl/soundtrack_decoder.h"

void audio_channel_pause(uint32_t stream) { audio_channel_stop(stream); }

void audio_channel_play_at(uint32_t stream, uint32_t sample) {
  audio_channel_stop(stream);
  if (!soundtrack_decoder_seek(sample)) return;
  audio_channel_play(stream);
}
