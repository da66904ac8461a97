// Silence: nothing is opened or played, and no stream is ever made (stream 0).
#include "platform/platform.h"

void audio_init() {}
uint32_t audio_stream_create(const char*) { return 0; }
void audio_channel_play(uint32_t) {}
void audio_start() {}
void audio_channel_stop(uint32_t) {}
void audio_stream_free(uint32_t) {}
void audio_free() {}
