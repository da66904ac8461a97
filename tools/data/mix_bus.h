// The soundtrack's mixing desk: a dry stereo pair and a stereo send to the reverb.
#pragma once
#include <vector>

struct MixBus {
  int frames = 0;
  std::vector<float> left, right;            // dry signal
  std::vector<float> send_left, send_right;  // into the reverb

  explicit MixBus(int frame_count)
      : frames(frame_count),
        left(frame_count),
        right(frame_count),
        send_left(frame_count),
        send_right(frame_count) {}

  // Adds one frame; `send` is the share that also goes to the reverb.
  void add(int i, float l, float r, float send) {
    if (i < 0 || i >= frames) return;
    left[i] += l;
    right[i] += r;
    send_left[i] += l * send;
    send_right[i] += r * send;
  }
};

// Sample index of a time in seconds (rounded to the nearest sample).
int frame_at(float seconds);
