// The tuning program's additions: no window, so no keys; silence.
#include "platform/platform.h"

bool window_init_sized(WindowState&, int, int) { return false; }

bool window_drain_messages_keys(WindowKeyPress*, int, int* count) {
  *count = 0;
  return window_drain_messages();
}

void audio_channel_play_at(uint32_t, uint32_t) {}
void audio_channel_pause(uint32_t) {}
